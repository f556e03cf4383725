/*
 * Checks time zone bias, local time, GUID text and random bytes, first or last against the system
 * and in between against a fixed replacement. A replacement stays in force after the call that
 * sets it, so each test clears its own with nullptr or nullopt, or later tests would see fixed
 * values.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <set>

#include "platform/Clock.h"
#include "platform/Guid.h"
#include "platform/Random.h"
#include "platform/TimeZone.h"
#include "support/TextParsing.h"

using namespace platform;

namespace {
// Sets TZ for one test and restores it.
class TScopedTZ {
public:
    explicit TScopedTZ(const char* tz) {
        // The old value is copied because setenv may invalidate the pointer from getenv.
        if (const char* old = std::getenv("TZ")) FOld = old;
        setenv("TZ", tz, 1);
        // tzset makes the C library read the changed TZ.
        tzset();
    }
    ~TScopedTZ() {
        if (FOld.empty()) unsetenv("TZ");
        else setenv("TZ", FOld.c_str(), 1);
        tzset();
    }

private:
    std::string FOld;
};
}  // namespace

TEST(TimeZone, StandardBiasIgnoresDaylightSaving) {
    // Bias is in minutes and positive west of Greenwich: UTC-3 gives 180, UTC+5:30 gives -330.
    struct {
        const char* tz;
        int bias;
    } cases[] = {{"America/Sao_Paulo", 180}, {"UTC", 0}, {"Asia/Kolkata", -330}, {"Europe/Berlin", -60},
                 {"America/New_York", 300}};  // New York keeps 300 in summer too
    for (const auto& c : cases) {
        TScopedTZ tz(c.tz);
        EXPECT_EQ(StandardTimeZoneBias(), c.bias) << c.tz;
    }
    SetTimeZoneBiasOverride(-60);
    EXPECT_EQ(StandardTimeZoneBias(), -60);
    SetTimeZoneBiasOverride(std::nullopt);
}

TEST(Clock, SourceCanBeFixed) {
    SetClockSource([] { return TLocalDateTime{2024, 5, 6, 14, 30, 0}; });
    EXPECT_EQ(LocalNow(), (TLocalDateTime{2024, 5, 6, 14, 30, 0}));
    SetClockSource(nullptr);
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    EXPECT_EQ(LocalNow().Year, tm.tm_year + 1900);
}

TEST(Guid, Version4TextAndUniqueness) {
    // The fixed 4 is the GUID version; 8, 9, A or B carries the variant bits.
    const char* form = "[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}";
    std::set<std::string> seen;
    for (int i = 0; i < 200; ++i) {
        std::string g = NewGuidText();
        EXPECT_TRUE(testing_support::MatchesPattern(g, form)) << g;
        seen.insert(g);
    }
    EXPECT_EQ(seen.size(), 200u);
    SetGuidSource([] { return std::string("01234567-89AB-4DEF-8123-456789ABCDEF"); });
    EXPECT_EQ(NewGuidText(), "01234567-89AB-4DEF-8123-456789ABCDEF");
    SetGuidSource(nullptr);
    EXPECT_NE(NewGuidText(), "01234567-89AB-4DEF-8123-456789ABCDEF");
}

TEST(Random, SystemBytesAndFixedSource) {
    EXPECT_EQ(RandomBytes(0).size(), 0u);
    // Two equal draws of 16 random bytes are too unlikely to matter.
    EXPECT_NE(RandomBytes(16), RandomBytes(16));
    SetRandomSource([](std::size_t n) { return std::string(n, 'x'); });
    EXPECT_EQ(RandomBytes(3), "xxx");
    SetRandomSource(nullptr);
}
