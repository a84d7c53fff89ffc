/*
 * Defines the money and percent settings and their resets; each start value stands in both places
 * and must change in both.
 */
#include "values/number_format.h"

namespace kestrel {

std::wstring CurrencySymbol = L"$";
std::wstring DecimalSymbol = L".";
std::wstring DigitGroupSymbol = L",";
std::wstring UnitDecimalSymbol = L".";
std::wstring UnitGroupSymbol = L",";
std::wstring UnitCurrencySymbol = L"$";
int32_t PercentPrecision = 3;

void ResetCurrencyFormats() {
    CurrencySymbol = L"$";
    DecimalSymbol = L".";
    DigitGroupSymbol = L",";
    UnitDecimalSymbol = L".";
    UnitGroupSymbol = L",";
    UnitCurrencySymbol = L"$";
}

// PercentPrecision is set here because the currency reset leaves it alone.
void ResetNumberFormats() {
    ResetCurrencyFormats();
    PercentPrecision = 3;
}

}  // namespace kestrel
