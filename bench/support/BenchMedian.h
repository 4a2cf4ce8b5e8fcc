#pragma once

#include <algorithm>
#include <vector>

// The median of a benchmark's figures: one slow iteration on a busy
// machine does not move it as it moves the mean.
inline double BenchMedian(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}
