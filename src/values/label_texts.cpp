// The built-in label texts: one row per label id, English then French.
#include "values/label_table.h"

namespace kestrel {
namespace {
// Ids follow calendar order within a group: month m has its short name at 4250 + m and its full
// name at 4262 + m, so February is 4252 and 4264. Weekdays start with Sunday, at 4275 and, as
// single letters, at 200017. Texts repeat: "Mar" is March in English but Tuesday in French, so
// only the id tells them apart.
constexpr LabelText kLabels[] = {
    {1046, L"No", L"Non"},
    {1419, L"Yes", L"Oui"},
    {3883, L"Qtr", L"Trim."},
    {3884, L"Q", L"Q"},
    {4251, L"Jan", L"jan"},
    {4252, L"Feb", L"fév"},
    {4253, L"Mar", L"mar"},
    {4254, L"Apr", L"avr"},
    {4255, L"May", L"Mai"},
    {4256, L"Jun", L"jui"},
    {4257, L"Jul", L"jul"},
    {4258, L"Aug", L"aoû"},
    {4259, L"Sep", L"sep"},
    {4260, L"Oct", L"oct"},
    {4261, L"Nov", L"nov"},
    {4262, L"Dec", L"déc"},
    {4263, L"January", L"Janvier"},
    {4264, L"February", L"février"},
    {4265, L"March", L"Mars"},
    {4266, L"April", L"Avril"},
    {4267, L"May", L"Mai"},
    {4268, L"June", L"Juin"},
    {4269, L"July", L"Juillet"},
    {4270, L"August", L"Août"},
    {4271, L"September", L"Septembre"},
    {4272, L"October", L"Octobre"},
    {4273, L"November", L"Novembre"},
    {4274, L"December", L"Décembre"},
    {4275, L"Sun", L"Dim"},
    {4276, L"Mon", L"Lun"},
    {4277, L"Tue", L"Mar"},
    {4278, L"Wed", L"Mer"},
    {4279, L"Thr", L"Jeu"},
    {4280, L"Fri", L"Ven"},
    {4281, L"Sat", L"Sam"},
    {200017, L"S", L"D"},
    {200018, L"M", L"L"},
    {200019, L"T", L"M"},
    {200020, L"W", L"M"},
    {200021, L"T", L"J"},
    {200022, L"F", L"V"},
    {200023, L"S", L"S"},
};
}  // namespace

// The span takes its length from the array, so a new row needs no count changed.
std::span<const LabelText> BuiltInLabels() { return kLabels; }

}  // namespace kestrel
