/*
 * Holds W3CTime to the date forms it reads, the texts it refuses and the UTC text it writes for a
 * Time. A text is kept as given, with its precision and zone offset, and its form is told by
 * getW3CFormat().
 */
#include <veltrix/core/time/W3CTime.h>

#include <gtest/gtest.h>

namespace veltrix::platform::core {
namespace {

TEST(W3CTime, KeepsTheTextOfEachForm)
{
    const std::pair<WideString, WideString> forms[] = {{"2008", "YYYY"},
                                                       {"2008-02", "YYYY-MM"},
                                                       {"2008-02-29", "YYYY-MM-DD"},
                                                       {"2008-02-29T23:59+01:00", "YYYY-MM-DDThh:mmTZD"},
                                                       {"2008-02-29T23:59:59Z", "YYYY-MM-DDThh:mm:ssTZD"},
                                                       {"2008-02-29T00:00:00.250-05:30", "YYYY-MM-DDThh:mm:ss.sTZD"}};
    for (const auto& [zText, zFormat] : forms) {
        // Nothing is normalised: the offset -05:30 is not turned into UTC, and .250 keeps its last
        // zero.
        EXPECT_EQ(W3CTime(zText).getW3CTime(), zText);
        EXPECT_EQ(W3CTime(zText).getW3CFormat(), zFormat);
    }
}

TEST(W3CTime, RefusesWhatIsNoTime)
{
    W3CTime time("1999");
    for (const char* zText : {"", "208", "2008-", "2008-13", "2007-02-29", "2008-04-31", "2008-01-01T",
                              "2008-01-01T10:00", "2008-01-01T24:00Z", "2008-01-01T10:60Z", "2008-01-01T10:00:00.Z",
                              "2008-01-01T10:00+1", "2008-01-01T10:00Z "}) {
        // A refused text leaves the earlier value alone, so time is still 1999 after the loop; the
        // constructor instead ends up equal to a default W3CTime.
        EXPECT_FALSE(time.setW3CTime(zText)) << zText;
        EXPECT_EQ(W3CTime(zText), W3CTime()) << zText;
    }
    EXPECT_EQ(time, W3CTime("1999"));
}

TEST(W3CTime, WritesAMomentInUTC)
{
    EXPECT_EQ(W3CTime(Time(1'204'329'599)).getW3CTime(), u"2008-02-29T23:59:59Z");
    EXPECT_EQ(W3CTime(Time(-1)).getW3CTime(), u"1969-12-31T23:59:59Z");
    EXPECT_TRUE(W3CTime(Time::CurrentTime()).isValid());
    // Counted in seconds, this moment lies some 292 billion years ahead, far beyond a four-digit
    // year.
    EXPECT_FALSE(W3CTime(Time(INT64_MAX)).isValid());
}

} // namespace
} // namespace veltrix::platform::core
