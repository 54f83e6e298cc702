/*
 * Checks how relationship types are composed, taken apart and recognised. A type here is a prefix,
 * a year, and a segment made of domain, element and version, as in 2008/design-guid-1.0. The last
 * test also compares isSystemType with the helper that recognises user-defined types.
 */
#include "support/Reports.h"

#include <zel/design/RelationshipType.h>
#include <zel/design/services/UserDefinedRelationship.h>

namespace zel::test {
namespace {

const WideString kzPrefix = u"http://schemas.veltrix.example/design-package/";

TEST(RelationshipType, ComposesTheTypesThatTheLibraryStores)
{
    for (const auto& [zElement, zStored] : {std::pair{u"segment", uri::kzSegment},
                                            {u"resource", uri::kzResource},
                                            {u"guid", uri::kzGuid},
                                            {u"metadata", uri::kzMetadata},
                                            {u"password", uri::kzPassword}})
        EXPECT_EQ(RelationshipType::make(zElement, u"1.0", u"design"), zStored);

    // The fourth argument follows the version as a segment of its own. Appending "a" and "b" gives
    // a-b, an empty second part gives c without a hyphen, and the number gives n/42.
    RelationshipType type(u"guid", u"1.0", u"design", u"x");
    type.append(u"a", u"b");
    type.append(u"c", u"");
    type.append(u"n", 42);
    EXPECT_EQ(type.string(), kzPrefix + u"2008/design-guid-1.0/x/a-b/c/n/42");

    EXPECT_TRUE(throws<InvalidParameterException>([] { RelationshipType(u""); }, "!zRelType.isEmpty()"));
    EXPECT_TRUE(throws<InvalidParameterException>([] { RelationshipType(u"a", u"", u"c"); }, "zElementVersion"));
}

TEST(RelationshipType, ParsesPieceByPiece)
{
    // Each call continues where the last one stopped. Once the text is used up, further calls
    // answer an empty string.
    RelationshipType whole(uri::kzGuid);
    for (const char16_t* zToken :
         {u"http://", u"schemas.veltrix.example", u"design-package", u"2008", u"design-guid-1.0", u"", u""})
        EXPECT_EQ(whole.parse(RelationshipType::eNextToken), zToken);

    RelationshipType type(uri::kzGuid);
    EXPECT_EQ(type.parse(RelationshipType::eNamespace) + u"/", kzPrefix);
    EXPECT_EQ(type.parse(RelationshipType::eNextToken), u"2008");
    // Answers the namespace from its beginning although the year was already taken as a token, and
    // the next token is the one after the year.
    EXPECT_EQ(type.parse(RelationshipType::eDatedNamespace), kzPrefix + u"2008");
    EXPECT_EQ(type.parse(RelationshipType::eNextToken), u"design-guid-1.0");

    // The year 1900 is not accepted, so the answer is empty and the position stays put: the next
    // token is still the first.
    RelationshipType undated(kzPrefix + u"1900/x");
    EXPECT_TRUE(undated.parse(RelationshipType::eDatedNamespace).isEmpty());
    EXPECT_EQ(undated.parse(RelationshipType::eNextToken), u"http://");
}

TEST(RelationshipType, KnowsSystemTypesOfAnyAcceptedYearAndVersion)
{
    // The rows mark the limits: years 1901 and 2998 pass while 1900 and 2999 do not, and version
    // 0.01 passes while 0, -1 and an empty one do not. Further segments may follow, but the
    // element must match in full, so guids is not guid.
    for (const auto& [zPath, bSystem] : {std::pair{u"2008/design-guid-1.0", true},
                                         {u"1901/design-guid-2.5", true},
                                         {u"2998/design-guid-0.01/x", true},
                                         {u"2999/design-guid-1.0", false},
                                         {u"1900/design-guid-1.0", false},
                                         {u"20080/design-guid-1.0", false},
                                         {u"2008/design-guid-0", false},
                                         {u"2008/design-guid--1", false},
                                         {u"2008/design-guid-", false},
                                         {u"2008/design-guids-1.0", false},
                                         {u"2008/indexed-association-1.0", false},
                                         {u"20", false}}) {
        const WideString zType = kzPrefix + zPath;
        EXPECT_EQ(RelationshipType::isSystemType(zType, u"guid", u"design"), bSystem) << zType;
        EXPECT_FALSE(RelationshipType::isSystemType(zType, u"metadata", u"design")) << zType;
        EXPECT_EQ(ServiceHelper::IsUserDefinedRelationship(zType), !bSystem) << zType;
    }
    EXPECT_TRUE(RelationshipType::isSystemType(kzPrefix + u"2008/parent-association-1.0/design-segment-1.0"));
    // Not being user-defined is wider than the pattern above: these two types are excluded as
    // well.
    EXPECT_FALSE(ServiceHelper::IsUserDefinedRelationship(uri::kzThumbnail));
    EXPECT_FALSE(ServiceHelper::IsUserDefinedRelationship(uri::kzCoreProperties));

    const Reports reports;
    // An empty type is reported and answered with false, whereas the constructor throws for it.
    EXPECT_FALSE(RelationshipType::isSystemType(u""));
    EXPECT_TRUE(reports.has(Reports::eError, "!zRelType.isEmpty(), function __func__ returning \"false\""));
}

} // namespace
} // namespace zel::test
