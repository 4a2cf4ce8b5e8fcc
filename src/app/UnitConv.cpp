/*
 * Converts lengths between the user's units and the model's, and swaps the outer bytes of colours,
 * without keeping any state.
 */
#include "UnitConv.h"

namespace {
constexpr int UnitCm = 1;
constexpr int UnitInch = 2;
constexpr double UnitsPerInch = 720.0;
constexpr double CmPerInch = 2.54;
} // namespace

double LengthToUnits(double length, int unit)
{
    switch (unit) {
    case UnitCm:
        // 2.54 cm gives 720 units, the same as 1 inch.
        return length * UnitsPerInch / CmPerInch;
    case UnitInch:
        return length * UnitsPerInch;
    default:
        return length;
    }
}

double UnitsToLength(double units, int unit)
{
    switch (unit) {
    case UnitCm:
        return units * CmPerInch / UnitsPerInch;
    case UnitInch:
        return units / UnitsPerInch;
    default:
        return units;
    }
}

uint32_t SwapRgb(uint32_t colour)
{
    // 0xFF112233 gives 0x00332211: no term takes the top byte.
    return ((colour & 0xFF) << 16) | (colour & 0xFF00) | ((colour >> 16) & 0xFF);
}

void SwapRgbMod(uint32_t *colour)
{
    *colour = SwapRgb(*colour);
}
