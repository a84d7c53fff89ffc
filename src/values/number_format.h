#pragma once
// Money and percent symbols of the schedule loaded last. They belong to the process, not to a
// document: loaders replace them, value texts read them at every call.
#include <cstdint>
#include <string>

namespace kestrel {

extern std::wstring CurrencySymbol;      ///< cost values, "$" at start
extern std::wstring DecimalSymbol;       ///< cost values, "." at start
extern std::wstring DigitGroupSymbol;    ///< cost values, "," at start
extern std::wstring UnitDecimalSymbol;   ///< money texts of unit values, "." at start
extern std::wstring UnitGroupSymbol;     ///< money texts of unit values, "," at start
extern std::wstring UnitCurrencySymbol;  ///< money texts of unit values, "$" at start
extern int32_t PercentPrecision;         ///< 3 hundredths, 2 tenths, else whole percents

/// Restores every symbol to its start value (tests, and before a document sets them).
void ResetNumberFormats();
/// Restores the six money symbols only: a document without a currency of its own shows these.
void ResetCurrencyFormats();

}  // namespace kestrel
