// The built-in label texts: one row per label id, English then French.
#include "values/label_table.h"

namespace kestrel {
namespace {
constexpr LabelText kLabels[] = {
    {1046, L"No", L"Non"},
    {1419, L"Yes", L"Oui"},
    {90115, L"m", L"m"},
    {90116, L"h", L"h"},
    {90117, L"d", L"j"},
    {90118, L"w", L"s"},
    {200026, L"y", L"a"},
};
}  // namespace

std::span<const LabelText> BuiltInLabels() { return kLabels; }

}  // namespace kestrel
