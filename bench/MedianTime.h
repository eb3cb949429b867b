#pragma once

// The median of repeated timings, what every bench program prints.

#include <QElapsedTimer>

#include <algorithm>
#include <vector>

namespace kestrova::bench {

// Median of `repeat` timed runs of f, in milliseconds.
template <typename F>
double medianMs(int repeat, F &&f)
{
    std::vector<double> times;
    for (int i = 0; i < repeat; ++i) {
        QElapsedTimer t;
        t.start();
        f();
        times.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

} // namespace kestrova::bench
