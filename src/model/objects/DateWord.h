#pragma once

#include "OleDate.h"

#include <cstdint>
#include <optional>

// A date as objects by the hundred thousand hold it (each model object's
// creation and last update) in one 32-bit word: a valid time to the second
// from 1970 to 2106, which is every date the program stamps, or day 0 with
// any of the three usual statuses. A word gives back the very same date, its
// day number bit for bit; a date no word holds (a time with a fraction of a
// second, a day before 1970, an odd status) is the holder's to keep as it is.
namespace DateWord {

// A value pack never answers: the holder's mark for a date kept elsewhere.
constexpr uint32_t Elsewhere = 0xFFFFFFFF;

std::optional<uint32_t> pack(const OleDate &date);
OleDate unpack(uint32_t word);

} // namespace DateWord
