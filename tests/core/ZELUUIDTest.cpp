/*
 * Shows that a ZELUUID is new on construction, passes unchanged through its text and accepts only
 * the plain 36-character form.
 */
#include <veltrix/core/ZELUUID.h>

#include <gtest/gtest.h>

namespace veltrix::platform::core {
namespace {

TEST(ZELUUID, IsFreshEachTimeAndSurvivesItsText)
{
    ZELUUID first;
    ZELUUID second;
    EXPECT_NE(first, second);

    ASSERT_TRUE(second.uuid(first.uuid()));
    EXPECT_EQ(first, second);
    EXPECT_NE(first, second.next());
}

TEST(ZELUUID, ReadsEitherCaseAndRefusesDamagedText)
{
    const std::string zText = "00112233-4455-6677-8899-aabbccddeeff";
    ZELUUID id = ZELUUID::nil();
    ASSERT_TRUE(id.uuid("00112233-4455-6677-8899-AABBCCDDEEFF"));
    // Bytes follow the order of the text; a first group stored little-endian would have 0x22 here.
    EXPECT_EQ(id.uuidBytes()[1], 0x11);

    for (const std::string& zDamaged : {std::string(), zText.substr(1), zText + "0", "{" + zText + "}",
                                        "g" + zText.substr(1), std::string(36, '0'), zText.substr(0, 35) + '\0'})
        EXPECT_FALSE(id.uuid(zDamaged)) << zDamaged;
    // The refusals left the value alone, and it is written in lower case.
    EXPECT_EQ(id.text().utf8(), zText);
}

} // namespace
} // namespace veltrix::platform::core
