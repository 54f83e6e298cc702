/*
 * Pins down how WideString handles null, empty and copied text and UTF-8, how StringAlgorithm
 * codes Base64 and percent escapes, and how text keys are ordered and hashed. The decoders hand
 * back something that tests false on damaged input, so good values and refusals are both checked.
 * No test leaves state for another.
 */
#include <veltrix/core/Comparators.h>
#include <veltrix/core/Murmur2Kernel.h>
#include <veltrix/core/string/StringAlgorithm.h>
#include <zel/Types.h>

#include <gtest/gtest.h>

namespace zel::test {

using core::string::StringAlgorithm;

TEST(WideString, NullIsToldFromEmptyOnlyByIsNull)
{
    EXPECT_TRUE(WideString().isNull());
    EXPECT_TRUE(WideString(static_cast<const char16_t*>(nullptr)).isNull());
    EXPECT_FALSE(WideString(u"").isNull());
    EXPECT_EQ(WideString(), WideString(u""));
    EXPECT_EQ(*WideString().c_str(), 0);

    // Null-ness goes with copies, moves and appends: appending only null text leaves a string null.
    WideString zNull, zEmpty = u"", zText = u"x";
    EXPECT_TRUE(WideString(zNull).isNull());
    EXPECT_FALSE(WideString(zEmpty).isNull());
    EXPECT_TRUE((zNull + WideString()).isNull());
    EXPECT_FALSE((zNull + zEmpty).isNull());
    EXPECT_EQ(zNull + zText, u"x");
    // Moving empties the source but keeps its null-ness: the former u"x" is not null afterwards,
    // while zNull still is.
    const WideString zMoved = std::move(zText);
    EXPECT_EQ(zMoved, u"x");
    EXPECT_TRUE(zText.isEmpty() && !zText.isNull());
    const WideString zMovedNull = std::move(zNull);
    EXPECT_TRUE(zMovedNull.isNull() && zNull.isNull());
}

TEST(WideString, ConvertsBetweenUTF8AndUTF16)
{
    const WideString zText = "Maß 𝄞";
    EXPECT_EQ(zText, u"Maß 𝄞");
    // The clef needs a surrogate pair, so M, a, ß, the space and two more units make 6; in UTF-8
    // the same text takes 9 bytes.
    EXPECT_EQ(zText.length(), 6u);
    EXPECT_EQ(zText.utf8(), "Maß 𝄞");
}

TEST(WideString, ACopyKeepsItsTextWhileTheOriginalGrows)
{
    WideString zText = u"part";
    const WideString zCopy = zText;
    for (int i = 0; i < 100; ++i)
        zText += u'x';
    zText += WideString(u".xml");
    EXPECT_EQ(zCopy, u"part");
    EXPECT_EQ(zText.length(), 108u);
    EXPECT_TRUE(zText.startsWith(u"partxx") && zText.endsWith(u"x.xml"));
    EXPECT_EQ(zText.c_str()[zText.length()], 0);
    EXPECT_EQ(zCopy + u'/' + zCopy, u"part/part");
}

TEST(WideString, DamagedTextIsNeverTakenForGood)
{
    // In turn: a two-byte sequence cut short, a byte UTF-8 never uses, an overlong NUL, an encoded
    // surrogate and a four-byte sequence cut short. The decoder refuses them outright, while the
    // constructor keeps the text before the damage and goes on with U+FFFD.
    for (const std::string zBytes : {"a\xC3", "a\xFF", "a\xC0\x80", "a\xED\xA0\x80", "a\xF0\x9D\x84"}) {
        EXPECT_FALSE(StringAlgorithm::UTF8Decode(zBytes));
        EXPECT_TRUE(WideString(zBytes).startsWith(u"a\uFFFD"));
    }
    // utf8() has to carry the lone surrogate through as damage: had it written a valid U+FFFD, the
    // decoder would accept the result.
    const char16_t zLoneSurrogate[] = {u'a', 0xD834, 0};
    EXPECT_FALSE(StringAlgorithm::UTF8Decode(WideString(zLoneSurrogate).utf8()));
}

TEST(Base64, MatchesTheVectorsOfItsStandard)
{
    const std::pair<std::string, std::string> cases[] = {{"", ""},        {"f", "Zg=="},          {"fo", "Zm8="},
                                                         {"foo", "Zm9v"}, {"foobar", "Zm9vYmFy"}, {"\xFB\xFF", "+/8="}};
    for (const auto& [zPlain, zCoded] : cases) {
        const std::vector<std::uint8_t> bytes(zPlain.begin(), zPlain.end());
        EXPECT_EQ(StringAlgorithm::Base64Encode(bytes), zCoded);
        EXPECT_EQ(StringAlgorithm::Base64Decode("\n " + zCoded + "\r\n"), bytes);
    }
}

TEST(Base64, RefusesDamagedText)
{
    // Z alone carries 6 bits, too few for a byte; Zg lacks its padding; Zg==Zg== goes on after
    // padding; Zm9v= pads a complete group.
    for (const char* zText : {"Z", "Zg", "Zg=", "Z===", "====", "Zg==Zg==", "Zm9*", "Zm9v="})
        EXPECT_FALSE(StringAlgorithm::Base64Decode(zText)) << zText;
}

TEST(PercentCoding, RoundTripsAndRefusesBrokenEscapes)
{
    EXPECT_EQ(StringAlgorithm::PercentEncode("/a b/ß%~", "/"), "/a%20b/%C3%9F%25~");
    EXPECT_EQ(StringAlgorithm::PercentDecode("/a%20b/%c3%9F%25~"), "/a b/ß%~");
    // %-1 catches a number parser that accepts a sign, a%%20 a decoder that passes over the first
    // percent sign.
    for (const char* zText : {"%", "%4", "%4g", "%-1", "a%%20"})
        EXPECT_FALSE(StringAlgorithm::PercentDecode(zText)) << zText;
}

TEST(TextKeys, AreOrderedAndHashedByAllTheirUnsignedUnits)
{
    EXPECT_TRUE(core::tWCharCompareLess()(u"ab", u"abc"));
    EXPECT_TRUE(core::tWCharCompareLess()(u"B", u"a"));
    // As a signed char 0xC3 would be negative and sort before z; unsigned it is 195 and follows
    // 122.
    EXPECT_TRUE(core::tCharCompareLess()("z", "\xC3"));

    const auto hash = [](const WideString& zKey) { return core::tMurmur2Kernel::hash(zKey); };
    EXPECT_EQ(hash(u""), 0u);
    EXPECT_NE(hash(u"abc"), hash(u"abd"));

    // Worked out by hand from the definition: two bytes a unit, whole blocks of four, then a tail of up to three.
    const std::pair<std::u16string_view, std::uint64_t> texts[] = {{u"a", 0xbcc07fa964086424},
                                                                   {u"ab", 0xaab754bf2075864d},
                                                                   {u"/K/c", 0xe3655f0fe757a773},
                                                                   {u"design.zel", 0xbdeaaee275ad7509}};
    // The lengths reach different paths: 1 and 2 units are tail only, 4 are one block without a
    // tail, 10 are two blocks and a tail of 2.
    for (const auto& [zText, nHash] : texts)
        EXPECT_EQ(core::tMurmur2Kernel::hash(zText), nHash);
    const std::pair<std::string_view, std::uint64_t> bytes[] = {
        {"x", 0x915bae00daa6d714}, {"abc", 0x24c937a00be2b53b}, {"abcde", 0x30ae322620ec1afe}};
    for (const auto& [zBytes, nHash] : bytes)
        EXPECT_EQ(core::tMurmur2Kernel::hash(zBytes.data(), zBytes.size()), nHash) << zBytes;
}

} // namespace zel::test
