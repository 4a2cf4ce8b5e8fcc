#pragma once

#include <cstdint>

// Lengths of the user (unit 1 centimetre, unit 2 inch) and the model's unit of
// 1/720 inch. Any other unit passes the value through unchanged. Callers that
// want model units add 0.5 and truncate.
double LengthToUnits(double length, int unit);
double UnitsToLength(double units, int unit);

// Exchanges the red and blue bytes of a colour: a colour reference (0x00BBGGRR)
// becomes 0xRRGGBB as attribute values store it, and back. The high byte is
// dropped. SwapRgbMod changes the colour in place.
uint32_t SwapRgb(uint32_t colour);
void SwapRgbMod(uint32_t *colour);
