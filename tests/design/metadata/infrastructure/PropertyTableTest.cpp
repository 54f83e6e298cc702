#include "support/PropertyFixture.h"

#include <zel/design/metadata/Units.h>

#include <thread>

namespace zel::test {
namespace {

using enum IDesignProperty::teValueType;
using PropertyTable = PropertyFixture;

TEST_F(PropertyTable, RefusesBadNamesAndTypesAndMakesNothing)
{
    const auto pTable = table();
    set(*own(pTable->createPrimitive(u"taken", eInt32)), 7);

    for (const char16_t* zName : {u"", u"a.b", u"taken"}) {
        EXPECT_FALSE(own(pTable->createPrimitive(zName, eString)));
        EXPECT_FALSE(own(pTable->createArray(zName, eString)));
        EXPECT_FALSE(own(pTable->createMap(zName, eString, eString)));
        EXPECT_FALSE(own(pTable->createTable(zName)));
        EXPECT_FALSE(pTable->rename(u"taken", zName));
    }
    for (const auto eType : {eNone, eArray, eMap, eTable, IDesignProperty::teValueType{99}}) {
        EXPECT_FALSE(own(pTable->createPrimitive(u"x", eType)));
        EXPECT_FALSE(own(pTable->createArray(u"x", eType)));
        EXPECT_FALSE(own(pTable->createMap(u"x", eString, eType)));
        EXPECT_FALSE(own(pTable->createMap(u"x", eType, eString)));
    }
    EXPECT_FALSE(own(pTable->createMap(u"x", eProperty, eString)));

    EXPECT_EQ(pTable->count(), 1u);
    EXPECT_EQ(get<int>(*own(pTable->property(u"taken"))), 7);
}

TEST_F(PropertyTable, FollowsPathsDownAndParentsUp)
{
    const auto pTop = table();
    const auto pBore = own(own(pTop->createTable(u"engine"))->createPrimitive(u"bore", eDouble));

    EXPECT_EQ(own(pTop->property(u"engine.bore"))->type(), eDouble);
    EXPECT_TRUE(IDesignPropertyTable::Cast(own(pTop->property(u"engine")).get()));
    EXPECT_FALSE(IDesignPropertyTable::Cast(pBore.get()));
    EXPECT_FALSE(own(pTop->table(u"engine.bore")));
    EXPECT_FALSE(own(pTop->property(u"engine.bore.x")));
    EXPECT_EQ(own(own(pBore->parent())->parent())->name(), u"default table");
    EXPECT_FALSE(own(pTop->parent()));
}

TEST_F(PropertyTable, CreatesPrimitivesFromRegisteredUnits)
{
    const unsigned nInch = data::unitCode("Inch");
    const unsigned nMeter = data::unitCode("Meter");
    const auto pTable = table();
    EXPECT_FALSE(own(pTable->createUnitPrimitive(u"a", nInch)));
    EXPECT_FALSE(own(pTable->createQuantityPrimitive(u"a", data::quantityOf(nInch))));
    for (const unsigned nNoQuantity : {0u, 77u}) {
        EXPECT_FALSE(pTable->registerUnit(nNoQuantity, eDouble));
        EXPECT_EQ(pTable->unitType(nNoQuantity), eNone);
    }

    ASSERT_TRUE(pTable->registerUnit(nMeter, eDouble));
    const auto pInches = own(pTable->createUnitPrimitive(u"a", nInch));
    EXPECT_EQ(pInches->type(), eDouble);
    EXPECT_EQ(pInches->unit(), nInch);
    EXPECT_EQ(own(pTable->createQuantityPrimitive(u"b", data::quantityOf(nInch)))->unit(), nMeter);
    EXPECT_FALSE(own(pTable->createQuantityPrimitive(u"c", nInch)));
}

TEST_F(PropertyTable, ObjectsOverOneTableSeeEachOthersChanges)
{
    const auto pFirst = table();
    const auto pSecond = table();
    auto pHeld = own(pFirst->createPrimitive(u"a", eString));

    EXPECT_FALSE(own(pSecond->createPrimitive(u"a", eString)));
    set(*own(pSecond->property(u"a")), u"longer than it was");
    ASSERT_TRUE(pSecond->rename(u"a", u"b"));
    EXPECT_EQ(pHeld->name(), u"b");
    EXPECT_EQ(get<WideString>(*pHeld), u"longer than it was");

    EXPECT_FALSE(pSecond->remove(u"b"));
    pHeld.reset();
    EXPECT_TRUE(pSecond->remove(u"b"));
    EXPECT_EQ(pFirst->count(), 0u);
}

TEST_F(PropertyTable, EnumeratesPropertiesBothWaysAndOutlivesItsTable)
{
    EXPECT_FALSE(own(own(table()->properties())->last()));

    loadDocument(eUserXML, "<Group id='g'/><Bool id='b'/><Node id='n'/><Array id='a' type='int8'/><Group id='h'/>");
    const auto pMembers = own(table()->properties());
    EXPECT_EQ(own(pMembers->current())->name(), u"b");
    EXPECT_EQ(own(pMembers->last())->name(), u"a");
    EXPECT_TRUE(pMembers->previous());
    EXPECT_EQ(own(pMembers->current())->name(), u"b");
    EXPECT_TRUE(pMembers->previous());
    EXPECT_FALSE(pMembers->valid());
    EXPECT_FALSE(pMembers->next());
    EXPECT_EQ(own(pMembers->first())->name(), u"b");
}

TEST_F(PropertyTable, AskingForADisplayNameAddsItsLocale)
{
    const auto pProperty = own(table()->createArray(u"a", eBool));
    EXPECT_FALSE(own(own(pProperty->displayNames())->first()));

    own(pProperty->displayName(u"de-DE"))->name(u"Bohrung");
    EXPECT_EQ(own(pProperty->displayName(u"de-de"))->name(), u"");
    EXPECT_EQ(own(pProperty->displayName(u"de-DE"))->name(), u"Bohrung");
    EXPECT_EQ(namesOf(pProperty->displayNames()), (Names{"Bohrung", ""}));
}

TEST_F(PropertyTable, MatchesADefinitionFromAnotherStore)
{
    const auto pSubject = table();
    const auto pDefinition = table(eInterop);
    for (const char16_t* zName : {u"p", u"q", u"r"})
        own(pSubject->createPrimitive(zName, eInt32)).reset();
    own(pDefinition->createPrimitive(u"q", eInt32)).reset();
    EXPECT_TRUE(pSubject->matches(*pDefinition));
    EXPECT_FALSE(pDefinition->matches(*pSubject));

    own(pDefinition->createPrimitive(u"p", eInt32)).reset();
    EXPECT_FALSE(pSubject->matches(*pDefinition));
}

TEST_F(PropertyTable, ThreadsShareATableAndAValue)
{
    own(table()->createPrimitive(u"shared", eString)).reset();
    {
        std::vector<std::jthread> threads;
        for (char16_t nLetter = u'a'; nLetter < u'e'; ++nLetter) {
            threads.emplace_back([this, nLetter] {
                for (std::size_t i = 1; i <= 50; ++i) {
                    own(pAsset->createPrimitive(std::to_string(i), eInt32)).reset();
                    const auto pShared = own(pAsset->findProperty(u"shared"));
                    set(*pShared, std::u16string(i * 7, nLetter));
                    const WideString zRead = get<WideString>(*pShared);
                    EXPECT_EQ(zRead, WideString(std::u16string(zRead.length(), zRead[0])));
                }
            });
        }
    }
    EXPECT_EQ(table()->count(), 51u);
}

TEST_F(PropertyTable, ObjectsHeldAcrossAReloadAreHarmless)
{
    const auto pOld = own(table()->createPrimitive(u"a", eInt32));
    set(*pOld, 1);
    reload();
    set(*pOld, 2);

    EXPECT_EQ(get<int>(*own(pAsset->findProperty(u"a"))), 1);
}

} // namespace
} // namespace zel::test
