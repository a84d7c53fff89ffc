// The built-in label texts: one row per label id, English then French.
#include "values/label_table.h"

namespace kestrel {
namespace {
constexpr LabelText kLabels[] = {
    {1046, L"No", L"Non"},
    {1419, L"Yes", L"Oui"},
};
}  // namespace

std::span<const LabelText> BuiltInLabels() { return kLabels; }

}  // namespace kestrel
