#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <cmath>
#include <limits>

#ifndef ZUV_TEST_BUILD_TIME_SCALE
#define ZUV_TEST_BUILD_TIME_SCALE 1
#endif

// How much longer than on a quiet machine a test may wait for what happens in
// real time (a peer's answer, a process's start, a window's frame): the
// build's own factor (the sanitizer builds run several times slower) times
// the environment's ZUV_TEST_TIME_SCALE, a positive number (1 when unset) for
// a loaded machine. Time that a test owns runs on the manual clock instead.
inline double testTimeScale()
{
    static const double scale = [] {
        const QByteArray text = qgetenv("ZUV_TEST_TIME_SCALE");
        double factor = 1;
        if (!text.isEmpty()) {
            bool ok = false;
            factor = text.toDouble(&ok);
            if (!ok || !std::isfinite(factor) || factor <= 0)
                qFatal("ZUV_TEST_TIME_SCALE must be a positive number, not \"%s\"", text.constData());
        }
        return factor * ZUV_TEST_BUILD_TIME_SCALE;
    }();
    return scale;
}

// A bound of ms milliseconds on a quiet machine, scaled for this one.
inline int scaledMs(int ms)
{
    const double scaled = std::ceil(ms * testTimeScale());
    return scaled >= std::numeric_limits<int>::max() ? std::numeric_limits<int>::max() : int(scaled);
}
