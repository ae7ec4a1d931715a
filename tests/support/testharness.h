#pragma once

// Included ahead of every source of the tests (see cmake/ZuvTesting.cmake).

#include "timescale.h"

#ifdef QT_TESTLIB_LIB
#include "testhome.h"

#include <QtTest/qtestcase.h>

// Every QTRY_* bound, the default 5 s one included, scaled for this machine.
#undef QTRY_IMPL
#define QTRY_IMPL(expr, timeout) \
    const int qt_test_timeoutValue = scaledMs((timeout)); \
    const int qt_test_step = qt_test_timeoutValue < 350 ? qt_test_timeoutValue / 7 + 1 : 50; \
    { QTRY_LOOP_IMPL(expr, qt_test_timeoutValue, qt_test_step) } \
    QTRY_TIMEOUT_DEBUG_IMPL(expr, qt_test_timeoutValue, qt_test_step)

inline const testHome theTestHome;
#endif
