#pragma once
// A test fixture whose "now" is fixed and whose zone is Auckland, an offset large enough to put
// the local date a day past the UTC one and changing with daylight saving.
//
//   class MyTest : public FixedClockInAuckland {};
//   TEST_F(MyTest, X) { SetNow(1710100800); ... }
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <string>

#include "values/clock.h"

namespace kestrel {

class FixedClockInAuckland : public ::testing::Test {
protected:
    /// Seconds since 1970-01-01 00:00 UTC that the clock reads.
    static void SetNow(int64_t utcSeconds) { s_now = utcSeconds; }

    void SetUp() override {
        const char* zone = std::getenv("TZ");
        m_hadZone = zone != nullptr;
        if (zone) m_savedZone = zone;
        setenv("TZ", "Pacific/Auckland", 1);
        tzset();
        SetClockForTesting(&FixedClock);
    }
    void TearDown() override {
        SetClockForTesting(nullptr);
        if (m_hadZone)
            setenv("TZ", m_savedZone.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

private:
    static int64_t FixedClock() { return s_now; }
    static inline int64_t s_now = 0;

    std::string m_savedZone;
    bool m_hadZone = false;
};

}  // namespace kestrel
