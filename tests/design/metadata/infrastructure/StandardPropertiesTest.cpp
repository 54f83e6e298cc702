#include "support/PropertyFixture.h"

#include <zel/design/metadata/IDesignPackageProperties.h>
#include <zel/logical/package/Root.h>
#include <zel/logical/package/RootProperties.h>

namespace zel::test {
namespace {

using core::W3CTime;
using Asset = IStandardMetadata;
using Package = IDesignPackageProperties;

/// One of the sixteen properties, at both levels.
template <class Value, class Argument = const Value&>
struct Accessors {
    WideString zName;
    Value (Asset::*getAsset)();
    void (Asset::*setAsset)(Argument);
    Value (Package::*getPackage)();
    void (Package::*setPackage)(Argument);
};

const Accessors<WideString> kTexts[] = {
    {u"Category", &Asset::Category, &Asset::Category, &Package::category, &Package::category},
    {u"ContentStatus", &Asset::ContentStatus, &Asset::ContentStatus, &Package::contentStatus, &Package::contentStatus},
    {u"ContentType", &Asset::ContentType, &Asset::ContentType, &Package::contentType, &Package::contentType},
    {u"Creator", &Asset::Creator, &Asset::Creator, &Package::creator, &Package::creator},
    {u"Description", &Asset::Description, &Asset::Description, &Package::description, &Package::description},
    {u"Identifier", &Asset::Identifier, &Asset::Identifier, &Package::identifier, &Package::identifier},
    {u"Keywords", &Asset::Keywords, &Asset::Keywords, &Package::keywords, &Package::keywords},
    {u"Language", &Asset::Language, &Asset::Language, &Package::language, &Package::language},
    {u"LastModifiedBy", &Asset::LastModifiedBy, &Asset::LastModifiedBy, &Package::lastModifiedBy,
     &Package::lastModifiedBy},
    {u"Subject", &Asset::Subject, &Asset::Subject, &Package::subject, &Package::subject},
    {u"Title", &Asset::Title, &Asset::Title, &Package::title, &Package::title},
    {u"Version", &Asset::Version, &Asset::Version, &Package::version, &Package::version},
};

const Accessors<W3CTime> kTimes[] = {
    {u"Created", &Asset::Created, &Asset::Created, &Package::created, &Package::created},
    {u"LastPrinted", &Asset::LastPrinted, &Asset::LastPrinted, &Package::lastPrinted, &Package::lastPrinted},
    {u"Modified", &Asset::Modified, &Asset::Modified, &Package::modified, &Package::modified},
};

class StandardProperties : public PropertyFixture {
protected:
    std::unique_ptr<Asset> ofAsset() { return own(metadata().standardMetadata(pAsset.get())); }
    std::unique_ptr<Package> ofPackage() { return own(pPackage->getPackageProperties()); }
    logical::package::RootProperties* stored(bool bCreate = false) { return root()->properties(bCreate); }
};

TEST_F(StandardProperties, AllSixteenSurviveASaveAtBothLevels)
{
    const auto timeOf = [](const WideString& zName, int nDay) {
        return W3CTime(core::Time(nDay * 86400 + static_cast<int>(zName.length())));
    };
    for (const auto& text : kTexts) {
        (*ofAsset().*text.setAsset)(u"asset <" + text.zName);
        (*ofPackage().*text.setPackage)(u"package &" + text.zName);
    }
    for (const auto& time : kTimes) {
        (*ofAsset().*time.setAsset)(timeOf(time.zName, 1));
        (*ofPackage().*time.setPackage)(timeOf(time.zName, 2));
    }
    ofAsset()->Revision(7);
    ofPackage()->revision(4294967295);
    reload();

    for (const auto& text : kTexts) {
        EXPECT_EQ((*ofAsset().*text.getAsset)(), u"asset <" + text.zName);
        EXPECT_EQ((*ofPackage().*text.getPackage)(), u"package &" + text.zName);
        EXPECT_EQ(get<WideString>(*own(table(eStandard)->property(text.zName))), u"asset <" + text.zName);
    }
    for (const auto& time : kTimes) {
        EXPECT_EQ((*ofAsset().*time.getAsset)(), timeOf(time.zName, 1));
        EXPECT_EQ((*ofPackage().*time.getPackage)(), timeOf(time.zName, 2));
    }
    EXPECT_EQ(ofAsset()->Revision(), 7u);
    EXPECT_EQ(ofPackage()->revision(), 4294967295);
    EXPECT_EQ(stored()->get(u"revision"), u"-1");
}

TEST_F(StandardProperties, EmptyValuesRemoveAndOnlyTheRevisionIsMadeByARead)
{
    ofAsset()->Title(u"t");
    ofAsset()->Created(W3CTime(u"2008"));
    ofAsset()->Title(u"");
    ofAsset()->Created(W3CTime());
    EXPECT_EQ(ofAsset()->Title(), u"");
    EXPECT_FALSE(ofAsset()->Created().isValid());
    EXPECT_EQ(table(eStandard)->count(), 0u);

    EXPECT_EQ(ofAsset()->Revision(), 0u);
    EXPECT_EQ(own(table(eStandard)->property(u"Revision"))->type(), IDesignProperty::eUInt32);

    EXPECT_EQ(ofPackage()->title(), u"");
    EXPECT_EQ(ofPackage()->revision(), 0u);
    EXPECT_EQ(stored()->get(u"revision"), u"0");
}

TEST_F(StandardProperties, MembersOfOtherTypesReadAsUnset)
{
    loadDocument(eStandard, "<String id='Revision'>" + std::string(4000, '9') +
                                "</String>"
                                "<Int64 id='Title'>-1</Int64><Array id='Subject' type='string'><Val>s</Val></Array>");
    EXPECT_EQ(ofAsset()->Revision(), 0u);
    EXPECT_EQ(ofAsset()->Title(), u"");
    EXPECT_EQ(ofAsset()->Subject(), u"");

    ofAsset()->Revision(3);
    EXPECT_EQ(ofAsset()->Revision(), 3u);
    EXPECT_TRUE(throws<PostconditionException>([&] { ofAsset()->Subject(u"s"); }, "spProp"));
}

TEST_F(StandardProperties, AMemberThatCouldNotGiveTheValueBackIsReplaced)
{
    loadDocument(eStandard, "<Bool id='Revision'/><Binary id='Title'/>");
    ofAsset()->Revision(70'000);
    ofAsset()->Title(u"title");
    EXPECT_EQ(ofAsset()->Revision(), 70'000u);
    EXPECT_EQ(ofAsset()->Title(), u"title");
}

TEST_F(StandardProperties, PackageRevisionIsReadAsASignedNumber)
{
    const std::pair<WideString, unsigned> cases[] = {
        {u"4294967295", 0x7FFFFFFF}, {u"-99999999999999999999", 0x80000000}, {u" +12ab", 12}, {u"draft", 0}};
    for (const auto& [zText, nRevision] : cases) {
        stored(true)->set(u"revision", zText);
        EXPECT_EQ(ofPackage()->revision(), nRevision);
        EXPECT_EQ(stored()->get(u"revision"), zText);
    }
}

TEST_F(StandardProperties, OfADeletedPackageAreUnset)
{
    const auto pOld = ofPackage();
    pOld->title(u"saved");
    reload();

    pOld->title(u"lost");
    EXPECT_EQ(pOld->title(), u"");
    EXPECT_EQ(ofPackage()->title(), u"saved");
}

} // namespace
} // namespace zel::test
