#pragma once

#include <cstdint>

// The counts of a consistency check's findings, by kind.
struct CheckTally
{
    int32_t modelErrors = 0;
    int32_t modelWarnings = 0;
    int32_t simulationErrors = 0;
    int32_t simulationWarnings = 0;

    friend bool operator==(const CheckTally &, const CheckTally &) = default;
    // Adds the counts of another check, field by field.
    CheckTally &operator+=(const CheckTally &more)
    {
        modelErrors += more.modelErrors;
        modelWarnings += more.modelWarnings;
        simulationErrors += more.simulationErrors;
        simulationWarnings += more.simulationWarnings;
        return *this;
    }
};
