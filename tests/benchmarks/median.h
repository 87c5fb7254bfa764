// SPDX-FileCopyrightText: 2026 The Gridsnake developers
// SPDX-License-Identifier: MIT

#ifndef MEDIAN_H
#define MEDIAN_H

#include <algorithm>
#include <vector>

// The middle value, or the mean of the two middle ones for an even count.
inline double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

#endif // MEDIAN_H
