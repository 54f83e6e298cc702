/*
 * Checks how a property table creates, finds, renames, removes, lists and compares its members
 * through the public interface. The fixture opens a table as an object over shared stored data, so
 * two objects can stand for one table and see each other's changes. A refused creation or a failed
 * lookup shows as a result from own() that tests false. The refusal tests finish by counting or
 * listing members, to prove that the refused calls left nothing behind.
 */
#include "support/PropertyFixture.h"

#include <zel/design/metadata/IDesignContainer.h>
#include <zel/design/metadata/IRuntimeContainer.h>
#include <zel/design/metadata/Units.h>
#include <zel/design/reference/IDesignReference.h>
#include <zel/design/reference/IDesignReferenceResolution.h>
#include <zel/design/reference/IDesignReferenceTarget.h>

#include <thread>

namespace zel::test {
namespace {

using enum IDesignProperty::teValueType;
using PropertyTable = PropertyFixture;

TEST_F(PropertyTable, RefusesBadNamesAndTypesAndMakesNothing)
{
    const auto pTable = table();
    set(*own(pTable->createPrimitive(u"taken", eInt32)), 7);

    // A dot separates the steps of a path, as in engine.bore further down, so it cannot be part of
    // a name. Renaming a property to the name it already has is refused as well.
    for (const char16_t* zName : {u"", u"a.b", u"taken"}) {
        EXPECT_FALSE(own(pTable->createPrimitive(zName, eString)));
        EXPECT_FALSE(own(pTable->createArray(zName, eString)));
        EXPECT_FALSE(own(pTable->createMap(zName, eString, eString)));
        EXPECT_FALSE(own(pTable->createTable(zName)));
        EXPECT_FALSE(pTable->rename(u"taken", zName));
    }
    // eProperty is absent here because a primitive, an array or a map value may have that type. It
    // is refused only as the type of a map key, which is checked after the loop.
    for (const auto eType : {eNone, eArray, eMap, eTable, IDesignProperty::teValueType{99}}) {
        EXPECT_FALSE(own(pTable->createPrimitive(u"x", eType)));
        EXPECT_FALSE(own(pTable->createArray(u"x", eType)));
        EXPECT_FALSE(own(pTable->createMap(u"x", eString, eType)));
        EXPECT_FALSE(own(pTable->createMap(u"x", eType, eString)));
    }
    EXPECT_FALSE(own(pTable->createMap(u"x", eProperty, eString)));

    // A half-made property would raise the count, and one that replaced the existing property
    // would lose the 7.
    EXPECT_EQ(pTable->count(), 1u);
    EXPECT_EQ(get<int>(*own(pTable->property(u"taken"))), 7);
}

TEST_F(PropertyTable, ANameThatADocumentCannotCarryIsRefusedWhereverItIsSetAndTheSaveGoesOn)
{
    const auto pTable = table();
    const auto pKept = own(pTable->createPrimitive(u"p", eString));
    const auto pNesting = own(pTable->createPrimitive(u"n", eProperty));
    const auto pTarget = own(own(pAsset->createReference(u"r"))->createTarget(IDesignReferenceTarget::ePackage));
    const auto pDesignTable = own(data::IDesignFrontEnd::toplevel(pAsset.get()));
    const auto pGroup = own(data::IRuntimeFrontEnd::toplevel(pAsset.get()));
    save();

    // Positions in this list matter: kValueLocale holds index 10, the entry that passes its text
    // as a locale. An entry inserted before that one shifts the index.
    const std::function<void(const WideString&)> places[] = {
        [&](const WideString& z) { own(pTable->createPrimitive(z, eInt32)).reset(); },
        [&](const WideString& z) { own(pTable->createArray(z, eInt32)).reset(); },
        [&](const WideString& z) { own(pTable->createMap(z, eString, eInt32)).reset(); },
        [&](const WideString& z) { own(pTable->createTable(z)).reset(); },
        [&](const WideString& z) { own(pTable->createTable(u"derived", z)).reset(); },
        [&](const WideString& z) { pTable->rename(u"p", z); },
        [&](const WideString& z) { own(pAsset->createPrimitive(z, eInt32)).reset(); },
        [&](const WideString& z) { pAsset->renameProperty(u"p", z); },
        [&](const WideString& z) { own(pKept->displayName(z)).reset(); },
        [&](const WideString& z) { own(pKept->displayName(u"de"))->name(z); },
        [&](const WideString& z) { own(pKept->value())->data().set(WideString(u"v"), z.c_str()); },
        [&](const WideString& z) { own(pNesting->value())->data().primitive(z, eInt32); },
        [&](const WideString& z) { own(pDesignTable->createPrimitive(z, eInt32)).reset(); },
        [&](const WideString& z) {
            own(pGroup->container()->createContainer(data::IRuntimeContainer::eNode, z)).reset();
        },
        [&](const WideString& z) { pGroup->add(u"default container", z); },
        [&](const WideString& z) { own(pAsset->createReference(z)).reset(); },
        [&](const WideString& z) {
            own(IDesignReferenceFile::Create(1, z, IDesignReferenceFile::eSource, pTarget.get())).reset();
        },
        [&](const WideString& z) { own(IDesignReferenceURL::Create(2, z, pTarget.get())).reset(); },
    };
    // XML 1.0 text cannot hold any of these: control characters, U+FFFE, U+FFFF, one half of a
    // surrogate pair, or a null. The name with the null is given its length, since a terminated
    // read would stop after the first letter.
    const WideString names[] = {u"a\u0001b",
                                u"\u001F",
                                u"a\uFFFE",
                                u"\uFFFF",
                                WideString(u"a\xD800", 2),
                                WideString(std::u16string{u'\xDC00', u'b'}),
                                WideString(u"a\0b", 3)};
    constexpr std::size_t kValueLocale = 10; // A locale is passed as a terminated text.
    for (const WideString& zName : names) {
        for (std::size_t i = 0; i < std::size(places); ++i) {
            SCOPED_TRACE(zName.utf8() + " at " + std::to_string(i));
            // c_str() would end at the null and pass just "a", so this entry would have nothing to
            // refuse.
            if (i == kValueLocale && zName.view().find(u'\0') != std::u16string_view::npos)
                continue;
            const std::string zQuoted = '"' + zName.utf8() + '"';
            EXPECT_TRUE(throws<InvalidParameterException>(
                [&] { places[i](zName); },
                zName.view().find(u'\0') != std::u16string_view::npos ? "cannot carry" : std::string_view(zQuoted)));
        }
    }
    EXPECT_EQ(namesOf(pTable->properties()), (Names{"p", "n"}));
    // The entry that names the "de" text asks for that locale before its bad name is refused, so
    // one display name stays behind, and repeated requests do not add more.
    EXPECT_EQ(namesOf(pKept->displayNames()), Names{""});
    std::size_t nReferences = 0;
    // Any stray reference adds 100, so a total of 1 means exactly one "r" and nothing else. One
    // stray beside it would give 101.
    for (const auto& pReference : eachOwned(pAsset->enumerateReferences()))
        nReferences += pReference->identifier() == u"r" ? 1 : 100;
    EXPECT_EQ(nReferences, 1u);
    save();
    reload();
    EXPECT_EQ(namesOf(table()->properties()), (Names{"p", "n"}));
}

TEST_F(PropertyTable, FollowsPathsDownAndParentsUp)
{
    const auto pTop = table();
    const auto pBore = own(own(pTop->createTable(u"engine"))->createPrimitive(u"bore", eDouble));

    EXPECT_EQ(own(pTop->property(u"engine.bore"))->type(), eDouble);
    EXPECT_TRUE(IDesignPropertyTable::Cast(own(pTop->property(u"engine")).get()));
    EXPECT_FALSE(IDesignPropertyTable::Cast(pBore.get()));
    // The path leads to a primitive, which table() does not return, and a path cannot go on
    // through a primitive either.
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
    // No unit of length is registered yet, so the table has no value type to give the new
    // property.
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
    // Registering Meter settles the whole quantity. A property made for an explicit unit keeps
    // Inch, while one made for the quantity gets the registered Meter.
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

    // A property cannot be removed while an object for it is held, although renaming it under that
    // object works.
    EXPECT_FALSE(pSecond->remove(u"b"));
    pHeld.reset();
    EXPECT_TRUE(pSecond->remove(u"b"));
    EXPECT_EQ(pFirst->count(), 0u);
}

TEST_F(PropertyTable, EnumeratesPropertiesBothWaysAndOutlivesItsTable)
{
    EXPECT_FALSE(own(own(table()->properties())->last()));

    loadDocument(eUserXML, "<Group id='g'/><Bool id='b'/><Node id='n'/><Array id='a' type='int8'/><Group id='h'/>");
    // The table object is gone at the end of this statement, and the enumerator must work without
    // it. Groups and nodes are passed over, so the members are just b and a.
    const auto pMembers = own(table()->properties());
    EXPECT_EQ(own(pMembers->current())->name(), u"b");
    EXPECT_EQ(own(pMembers->last())->name(), u"a");
    EXPECT_TRUE(pMembers->previous());
    EXPECT_EQ(own(pMembers->current())->name(), u"b");
    // Stepping back from the first member still answers true but leaves the enumerator invalid.
    // From there next() fails, and first() makes it usable again.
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
    // Locales are compared with regard to case, so this request adds a second entry instead of
    // finding the first.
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
    // The subject may have members that the definition lacks, but not the other way round.
    EXPECT_TRUE(pSubject->matches(*pDefinition));
    EXPECT_FALSE(pDefinition->matches(*pSubject));

    own(pDefinition->createPrimitive(u"p", eInt32)).reset();
    // The subject has both members, but as p then q, while the definition now lists q then p.
    EXPECT_FALSE(pSubject->matches(*pDefinition));
}

TEST_F(PropertyTable, ThreadsShareATableAndAValue)
{
    own(table()->createPrimitive(u"shared", eString)).reset();
    {
        // The inner scope ends by joining the threads, so the count after it sees finished work.
        std::vector<std::jthread> threads;
        for (char16_t nLetter = u'a'; nLetter < u'e'; ++nLetter) {
            threads.emplace_back([this, nLetter] {
                for (std::size_t i = 1; i <= 50; ++i) {
                    // Four threads ask for the same 50 names. One creation of each succeeds and
                    // the others give null, which leaves 50 properties and "shared".
                    own(pAsset->createPrimitive(std::to_string(i), eInt32)).reset();
                    const auto pShared = own(pAsset->findProperty(u"shared"));
                    set(*pShared, std::u16string(i * 7, nLetter));
                    const WideString zRead = get<WideString>(*pShared);
                    // Each write repeats a single letter, so a read that mixed two writes would
                    // show different letters. The thread has already written once, so the text has
                    // a first letter.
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

    // The old object still accepts a write after the reload, but that write does not reach the new
    // document.
    EXPECT_EQ(get<int>(*own(pAsset->findProperty(u"a"))), 1);
}

} // namespace
} // namespace zel::test
