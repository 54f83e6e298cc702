/*
 * Builds random property trees, saves and reloads them, and compares text descriptions to find
 * anything that was lost or changed. Author writes the content and returns the description it
 * should have, while the describe functions produce the same format from what the interface reads
 * back, so the two sides must change together. Where tables inherit from others, the tests compare
 * a description taken before the reload with one taken after it. The last tests cover content that
 * cannot be saved, which is refused either when it is set or when the document is saved.
 */
#include "support/PropertyFixture.h"

#include <zel/design/metadata/Units.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <random>
#include <set>

namespace zel::test {
namespace {

using enum IDesignProperty::teValueType;
using ValueType = IDesignProperty::teValueType;

// A description has one line for each fact that the interface can tell about a property.

std::string describe(IDesignProperty& property);

// Printing the fact quoted and escaped keeps nulls and other unprintable bytes visible, so binary
// values can be compared as text.
std::string line(std::string_view zWhat, std::string_view zFact)
{
    return std::string(zWhat) + ' ' + testing::PrintToString(std::string(zFact)) + '\n';
}

// Author uses this too, so the expected and the actual heading cannot differ in format.
std::string heading(const WideString& zName, ValueType eType, unsigned nUnit, bool bMandatory)
{
    return line("property", zName.utf8() + " type " + std::to_string(eType) + " unit " + std::to_string(nUnit) +
                                (bMandatory ? " mandatory" : ""));
}

std::string describe(IDesignPropertyValue& value, ValueType eType)
{
    if (eType == eProperty) {
        const auto pNested = own(value.data().property());
        return pNested ? describe(*pNested) : "nothing\n";
    }
    // Raw bytes are compared rather than converted values, so a difference such as -0.0 against
    // 0.0 is not lost.
    const char* pBytes = value.data().bytes();
    return line("value", {pBytes, value.data().size()}) + line("in", value.data().locale().utf8());
}

std::string describeContent(IDesignProperty& property)
{
    std::string zText;
    const auto pValue = own(property.value());
    if (auto* pTable = IDesignPropertyTable::Cast(&property)) {
        // Meter and Inch share a quantity, so asking through Meter finds the Inch that Author may
        // have registered. With none registered the line reads 0 and eNone.
        const unsigned nUnit = pTable->quantityUnit(data::quantityOf(data::unitCode("Meter")));
        zText += line("default", std::to_string(nUnit) + " " + std::to_string(pTable->unitType(nUnit)));
        for (const auto pMember : eachOwned(pTable->properties()))
            zText += describe(*pMember);
    } else if (auto* pArray = IDesignPropertyValueArray::Cast(pValue.get())) {
        zText += line("of", std::to_string(pArray->type()));
        for (const auto pElement : eachOwned(pArray->values()))
            zText += describe(*pElement, pArray->type());
    } else if (auto* pMap = IDesignPropertyValueMap::Cast(pValue.get())) {
        zText += line("of", std::to_string(pMap->keyType()) + " " + std::to_string(pMap->valueType()));
        // Keys are described in the order of enumeration, and Author expects that to be the order
        // in which it added them.
        for (const auto pKey : eachOwned(pMap->keys())) {
            const char* pBytes = pKey->data().bytes();
            zText +=
                line("key", {pBytes, pKey->data().size()}) + describe(*own(pMap->value(pKey.get())), pMap->valueType());
        }
    } else {
        zText += describe(*pValue, property.type());
    }
    // The closing word marks where a nested table stops, so its members cannot be mistaken for
    // those of the table around it.
    return zText + "end\n";
}

std::string describe(IDesignProperty& property)
{
    std::string zText = heading(property.name(), property.type(), property.unit(), property.mandatory());
    for (const auto pName : eachOwned(property.displayNames()))
        zText += line("shown", (pName->locale() + u'=' + pName->name()).utf8());
    return zText + describeContent(property);
}

/// Fills new properties with random content. Each step answers the description that its work should have.
class Author {
public:
    // The seed alone decides the content, so a failure can be repeated from the test parameter.
    // Adding or moving a draw changes what follows for the same seed.
    explicit Author(unsigned nSeed) : _random(nSeed) {}

    std::string fill(IDesignPropertyTable& table, unsigned nMembers, int nDepth)
    {
        // Half of the tables try to register unit 0, which is refused, and so the expected type in
        // that case is eNone.
        const unsigned nUnit = _below(2) * data::unitCode("Inch");
        table.registerUnit(nUnit, eScalar);
        std::string zText = line("default", std::to_string(nUnit) + " " + std::to_string(nUnit != 0 ? eScalar : eNone));

        for (unsigned i = 0; i < nMembers; ++i) {
            // The index keeps names apart when the random text repeats. None of the text pieces
            // contains a dot, which a name could not have.
            const WideString zName = std::to_string(i) + ":" + _text().utf8();
            // Tables and nested properties are chosen only while nDepth is above zero, and each
            // level passes on one less, which ends the recursion.
            const Shape shape = _shape(nDepth, true);
            zText += _fill(*own(shape.eKind == eTable   ? table.createTable(zName)
                                : shape.eKind == eArray ? table.createArray(zName, shape.eValue)
                                : shape.eKind == eMap   ? table.createMap(zName, shape.eKey, shape.eValue)
                                                        : table.createPrimitive(zName, shape.eValue)),
                           zName, shape, nDepth - 1);
        }
        return zText + "end\n";
    }

    /// Changes some of the members, at any depth, in the ways that an inherited one can be changed for good.
    void edit(IDesignPropertyTable& table)
    {
        for (const auto pMember : eachOwned(table.properties())) {
            if (_below(8) == 0)
                pMember->mandatory(!pMember->mandatory());
            if (_below(8) == 0)
                pMember->unit(_unit());
            if (_below(8) == 0)
                own(pMember->displayName(u"de-DE"))->name(_text());

            // Tables are entered, and other members are rewritten only if their type is not above
            // eProperty, so this depends on the order of the enumerators.
            if (auto* pTable = IDesignPropertyTable::Cast(pMember.get()))
                edit(*pTable);
            else if (pMember->type() <= eProperty && _below(4) == 0)
                _write(*own(pMember->value()), pMember->type(), _locale(), 1);
        }
        // If "added" exists already the creation gives null, which is simply dropped.
        if (_below(3) == 0)
            own(table.createArray(u"added", eString)).reset();
    }

    /// Adds, replaces, removes and renames members at any depth, from so few names that tables come to share them.
    void reshape(IDesignPropertyTable& table, bool bMayTakeAway)
    {
        // With only the names "0" to "3", creations, removals and renames often meet a name that
        // is taken or missing. Such calls may fail, and their results are ignored.
        const auto anyName = [&] { return WideString(std::to_string(_below(4))); };
        for (const auto pMember : eachOwned(table.properties())) {
            if (auto* pTable = IDesignPropertyTable::Cast(pMember.get()); pTable != nullptr && _below(2) == 0)
                reshape(*pTable, bMayTakeAway);
        }
        // This waits until the loop has let go of its members, because a property that is still
        // held cannot be removed.
        if (bMayTakeAway && _below(3) == 0)
            table.remove(anyName());
        if (bMayTakeAway && _below(6) == 0)
            table.rename(anyName(), anyName());
        if (_below(6) == 0)
            table.registerUnit(data::unitCode(_below(2) == 0 ? "Meter" : "Inch"), eDouble);

        const WideString zName = anyName();
        // When no table is wanted or its name is taken, a primitive is tried instead, and a taken
        // name makes that fail too. A new table is empty, so there is nothing to take away from
        // it.
        if (const auto pTable = own(_below(4) == 0 ? table.createTable(zName) : nullptr))
            reshape(*pTable, false);
        else if (const auto pNew = own(table.createPrimitive(zName, _below(4) == 0 ? eProperty : eString)))
            _fill(*pNew, zName, {pNew->type(), pNew->type(), eNone}, 1);
    }

private:
    // For a primitive eKind equals eValue, and eKey matters only when eKind is eMap.
    struct Shape {
        ValueType eKind;
        ValueType eValue;
        ValueType eKey;
    };

    // The limit must not be zero, since it is the divisor.
    unsigned _below(unsigned nLimit) { return static_cast<unsigned>(_random() % nLimit); }
    unsigned _unit()
    {
        return data::unitCode(std::array{"", "MilliMeter", "InvCelsius,", "OuncePerGallon,   "}[_below(4)]);
    }
    // Null leaves the locale out of the write, and _write then expects en-US to read back.
    const char16_t* _locale() { return _below(3) == 0 ? u"ja-JP" : nullptr; }

    Shape _shape(int nDepth, bool bMayBeTable)
    {
        const auto eKey = static_cast<ValueType>(_below(4) == 0 ? eString : eBinary + _below(eMtx4x4));
        // The draw covers eMtx4x4 consecutive enumerators from eBinary on, so a type added in that
        // range also needs a case in _bytes.
        const auto eValue =
            static_cast<ValueType>(nDepth > 0 && _below(6) == 0 ? eProperty : eBinary + _below(eMtx4x4));
        // eTable stands last, so a limit of 4 rules it out. Primitives fill two places, which
        // gives them 2 in 5 of the draws, or 2 in 4 without tables.
        return {std::array{eValue, eValue, eArray, eMap, eTable}[_below(bMayBeTable && nDepth > 0 ? 5 : 4)], eValue,
                eKey};
    }

    WideString _text()
    {
        // These pieces are hard for XML: markup characters, quotes, the end of a CDATA section,
        // blanks, and carriage returns, which a parser turns into line feeds unless they are
        // escaped. One piece needs a surrogate pair.
        constexpr const char16_t* kPieces[] = {u"a",   u"Z9",  u" ",   u"\t", u"\r\n",       u"\r",
                                               u"<&>", u"\"'", u"]]>", u"é",  u"\U0001F529", u";"};
        WideString zText = u"";
        for (unsigned n = _below(5); n > 0; --n)
            zText += kPieces[_below(std::size(kPieces))];
        return zText;
    }

    template <class Float>
    std::string _floats(std::size_t nCount)
    {
        using Limits = std::numeric_limits<Float>;
        std::string bytes;
        for (; nCount > 0; --nCount) {
            // The random number is at most 2^64 and the exponent runs from -150 to 49, so the
            // result is at most 2^113 and stays finite even as a float.
            const Float nAny = std::ldexp(static_cast<Float>(_random()), static_cast<int>(_below(200)) - 150);
            const Float kChoices[] = {nAny, -nAny, 1.5, -0.0, Limits::max(), Limits::denorm_min(), -Limits::infinity()};
            bytes.append(reinterpret_cast<const char*>(&kChoices[_below(std::size(kChoices))]), sizeof(Float));
        }
        return bytes;
    }

    /// A value of the type, as it is stored.
    std::string _bytes(ValueType eType)
    {
        // Text is stored as UTF-16 with its terminator, so three characters take (3 + 1) * 2 = 8
        // bytes.
        if (eType >= eUUID && eType <= eVersion) {
            const WideString zText = _text();
            return {reinterpret_cast<const char*>(zText.c_str()), (zText.length() + 1) * sizeof(char16_t)};
        }
        // The list gives the number of doubles for each type from eDouble on, in enumerator order.
        // Three doubles make the 24 bytes of eVec3.
        if (eType >= eScalar)
            return eType == eScalar ? _floats<float>(1)
                                    : _floats<double>(std::array{1, 2, 3, 4, 4, 9, 16}[eType - eDouble]);
        if (eType == eBool)
            return std::string(1, static_cast<char>(_below(2)));

        // Signed and unsigned types alternate, so halving the distance from eInt8 gives the power
        // of two: a distance of 5 gives 2, hence 4 bytes. Binary values have 0 to 6 bytes.
        std::string bytes(eType == eBinary ? _below(7) : 1u << (eType - eInt8) / 2, '\0');
        // Three of the four choices are fixed, so that zeros, set sign bits and all-ones bytes
        // turn up often.
        for (char& nByte : bytes)
            nByte = static_cast<char>(std::array{0u, 0xFFu, 0x80u, _below(256)}[_below(4)]);
        return bytes;
    }

    std::string _write(IDesignPropertyValue& value, ValueType eType, const char16_t* zLocale, int nDepth)
    {
        DesignPropertyValueData& data = value.data();
        // A nested property takes no locale from here. Its own content draws one when it is
        // filled.
        if (eType != eProperty) {
            const std::string bytes = _bytes(eType);
            EXPECT_TRUE(data.set(bytes.data(), static_cast<unsigned>(bytes.size()), zLocale));
            return line("value", bytes) + line("in", WideString(zLocale != nullptr ? zLocale : u"en-US").utf8());
        }

        const WideString zName = _text();
        const Shape shape = _shape(nDepth, false);
        // data.map() takes the value type before the key type, unlike createMap() in fill().
        EXPECT_TRUE(shape.eKind == eArray ? data.array(zName, shape.eValue)
                    : shape.eKind == eMap ? data.map(zName, shape.eValue, shape.eKey)
                                          : data.primitive(zName, shape.eValue));
        return _fill(*own(data.property()), zName, shape, nDepth - 1);
    }

    std::string _fill(IDesignProperty& property, const WideString& zName, const Shape& shape, int nDepth)
    {
        // Tables are given unit 0, and the heading expects that to read back.
        const unsigned nUnit = shape.eKind == eTable ? 0 : _unit();
        const bool bMandatory = _below(2) == 0;
        property.unit(nUnit);
        property.mandatory(bMandatory);

        std::string zText = heading(zName, shape.eKind, nUnit, bMandatory);
        // Display names are expected in the order they were added, so the order of these locales
        // is part of the description.
        for (const WideString zLocale : {u"fr-FR", u"", u"en-US"}) {
            if (const WideString zShown = _text(); _below(4) == 0) {
                own(property.displayName(zLocale))->name(zShown);
                zText += line("shown", (zLocale + u'=' + zShown).utf8());
            }
        }
        // fill() closes the table's description itself, while for other kinds the closing word is
        // added here.
        if (auto* pTable = IDesignPropertyTable::Cast(&property))
            return zText + fill(*pTable, _below(6), nDepth);
        return zText + _fillValue(*own(property.value()), shape, nDepth) + "end\n";
    }

    std::string _fillValue(IDesignPropertyValue& value, const Shape& shape, int nDepth)
    {
        // One locale is drawn for the whole value because an array keeps a single locale, and a
        // later element with another one would change what the earlier ones report.
        const char16_t* zLocale = _locale();
        const unsigned nCount = _below(4);
        std::string zText;
        if (auto* pArray = IDesignPropertyValueArray::Cast(&value)) {
            zText = line("of", std::to_string(shape.eValue));
            for (unsigned i = 0; i < nCount; ++i) {
                // The last element is always written, because an array grows only by a write. With
                // three elements, writing just the last leaves two slots that read back as
                // nothing.
                const bool bGap = shape.eValue == eProperty && i + 1 < nCount && _below(2) == 0;
                zText += bGap ? "nothing\n" : _write(*own(pArray->element(i)), shape.eValue, zLocale, nDepth);
            }
        } else if (auto* pMap = IDesignPropertyValueMap::Cast(&value)) {
            zText = line("of", std::to_string(shape.eKey) + " " + std::to_string(shape.eValue));
            // The loop runs until enough different keys exist. A Bool has only two, so without the
            // limit a count of 3 would never be reached.
            for (std::set<std::string> keys; keys.size() < std::min(nCount, shape.eKey == eBool ? 2u : nCount);) {
                const std::string key = _bytes(shape.eKey);
                const auto pKey = own(pMap->createKey());
                const bool bNew = keys.insert(key).second;
                // A repeated key must be refused, and the loop then draws another.
                EXPECT_EQ(pKey->data().set(key.data(), static_cast<unsigned>(key.size())), bNew);
                if (bNew)
                    zText += line("key", key) + _write(*own(pMap->value(pKey.get())), shape.eValue, zLocale, nDepth);
            }
        } else {
            zText = _write(value, shape.eValue, zLocale, nDepth);
        }
        return zText;
    }

    std::mt19937_64 _random;
};

/// Shows the first difference with what leads up to it, since descriptions run to thousands of lines.
testing::AssertionResult same(const std::string& zActual, const std::string& zExpected)
{
    if (zActual == zExpected)
        return testing::AssertionSuccess();
    // If one text is the beginning of the other, the mismatch lies at the end of the shorter one,
    // so the offset is valid for both.
    const auto nAt = static_cast<std::size_t>(std::ranges::mismatch(zActual, zExpected).in1 - zActual.begin());
    return testing::AssertionFailure() << "after\n"
                                       << zActual.substr(0, nAt).substr(nAt - std::min<std::size_t>(nAt, 400))
                                       << "\ncomes\n"
                                       << zActual.substr(nAt, 200) << "\ninstead of\n"
                                       << zExpected.substr(nAt, 200);
}

class RoundTrip : public PropertyFixture, public testing::WithParamInterface<unsigned> {};

TEST_P(RoundTrip, WhatWasStoredReadsBackInEveryKindOfMetadata)
{
    Author author(GetParam());
    std::map<MetadataType, std::string> expected;
    // fill() describes only content, without a heading, which is why the comparison below uses
    // describeContent().
    for (const MetadataType eType : {eUserXML, eUserBinary, eReference, eStandard, eInterop})
        expected[eType] = author.fill(*table(eType), 25, 3);

    // The first pass compares what is in memory, before any save, and the second what came back
    // after one.
    for (int nSaves = 0; nSaves < 2; ++nSaves, reload()) {
        for (const auto& [eType, zExpected] : expected)
            ASSERT_TRUE(same(describeContent(*table(eType)), zExpected)) << "kind " << eType << ", saves " << nSaves;
    }
}

TEST_P(RoundTrip, EditsOfInheritedAndIncludedMembersReadBack)
{
    Author author(GetParam());
    const auto pLibrary = addResource(*pAsset, u"library.xml",
                                      "<Root id='library'><Table id='bolt'><Double id='pitch' unit='Inch'>0.05</Double>"
                                      "<Table id='head'><String id='drive'>hex</String></Table></Table></Root>");
    loadDocument(eUserXML, "", "<Include id='library' uri='" + pLibrary->URI().utf8() + "'/>");

    author.fill(*own(table()->createTable(u"base")), 15, 3);
    // Bases are full paths separated by semicolons, here one table of this document and one from
    // the included library.
    author.edit(*own(table()->createTable(u"derived", u"default table.base;library.bolt")));
    author.edit(*own(table()->createTable(u"further", u"default table.derived")));
    // This member comes from the library through two levels of derivation. Without it the
    // comparisons below would not cover inherited content as intended.
    ASSERT_TRUE(own(table()->property(u"further.head.drive")));

    for (int nSaves = 0; nSaves < 3; ++nSaves) {
        const std::string zBefore = describe(*table());
        reload();
        ASSERT_TRUE(same(describe(*table()), zBefore)) << "saves " << nSaves;
        // Each round edits what the last reload produced, so changes pile up over several saves.
        author.edit(*own(table()->table(u"further")));
    }
}

TEST_P(RoundTrip, DerivedTablesReadBackWhateverBecomesOfTheirBases)
{
    Author author(GetParam());
    // A separate generator picks the tables, so these choices do not depend on how many numbers
    // Author draws.
    std::mt19937 random(GetParam());
    const auto anyOf = [&](std::vector<const char16_t*> names) { return WideString(names[random() % names.size()]); };
    for (int nRound = 0; nRound < 12; ++nRound) {
        for (const char16_t* zName : {u"a", u"b"}) {
            own(table()->createTable(zName)).reset();
            author.reshape(*own(table()->table(zName)), true);
        }

        // Bases may be derived themselves, come later in the document, enclose their user or not exist.
        const WideString zBases = u"default table." + anyOf({u"a", u"b", u"a.0", u"c", u"c.1", u"d", u"e"}) +
                                  anyOf({u"", u"", u";default table.b"});
        // The name may be the same as the base just chosen, so a table can end up naming itself.
        const WideString zName = anyOf({u"c", u"d", u"e"});
        if (random() % 3 == 0)
            table()->remove(zName);
        // If the name still exists this is refused, and the earlier table stays with its old
        // bases.
        own(table()->createTable(zName, zBases)).reset();
        if (const auto pEarlier = own(table()->table(u"c")))
            own(pEarlier->createTable(anyOf({u"x", u"y"}), zBases)).reset();

        // The table is used without a check, so creation has to succeed even when a base does not
        // exist.
        author.reshape(*own(table()->table(zName)), false);
        if (random() % 2 == 0)
            author.edit(*own(table()->table(anyOf({u"a", u"b", zName.c_str()}))));

        // Skipping about half of the reloads lets the changes of several rounds meet in one save.
        if (random() % 2 == 0) {
            const std::string zBefore = describe(*table());
            reload();
            ASSERT_TRUE(same(describe(*table()), zBefore)) << "round " << nRound;
        }
    }
}

// The end of the range is excluded, so the seeds are 1 to 6.
INSTANTIATE_TEST_SUITE_P(Seeds, RoundTrip, testing::Range(1u, 7u));

using Unsavable = PropertyFixture;

TEST_F(Unsavable, TextThatCouldNotReadBackIsRefusedWhenItIsSet)
{
    const auto pText = own(pAsset->createPrimitive(u"a", eString));
    set(*pText, u"plain");
    const auto pKeys = own(pAsset->createMap(u"m", eURI, eInt8));
    for (const WideString& zText : {WideString(u"bell \a"), WideString(u"\xD800 lone"), WideString(u"\xFFFF")}) {
        EXPECT_FALSE(own(pText->value())->data().set(zText));
        // The cast gives back the same object, so the first owner must release it or it would be
        // deleted twice.
        auto pMap = own(IDesignPropertyValueMap::Cast(own(pKeys->value()).release()));
        EXPECT_FALSE(own(pMap->createKey())->data().set(zText));
    }
    // Read as UTF-16 code units, these have a null inside the text, no terminator, and an odd
    // number of bytes. The four bytes accepted below are "a" and its terminator.
    for (const std::string_view zBytes :
         {std::string_view("a\0\0\0b\0\0\0", 8), std::string_view("a\0b\0", 4), std::string_view("a\0\0", 3)})
        EXPECT_FALSE(own(pText->value())->data().set(zBytes.data(), static_cast<unsigned>(zBytes.size())));
    EXPECT_TRUE(own(pText->value())->data().set("a\0\0\0", 4));

    reload();
    EXPECT_EQ(get<WideString>(*own(pAsset->findProperty(u"a"))), u"a");
    // The value is kept in a variable because the cast pointer refers to it and does not own it.
    const auto pMapValue = own(own(pAsset->findProperty(u"m"))->value());
    EXPECT_EQ(IDesignPropertyValueMap::Cast(pMapValue.get())->size(), 0u);
}

TEST_F(Unsavable, NestingDeeperThanTheParserTakesFailsTheSaveByThePartsName)
{
    auto pTable = table();
    // Each new table is created inside the one before, and its parent object is released only
    // afterwards. The depth does no harm in memory, and the failure comes with the reload.
    for (int i = 0; i < 300; ++i)
        pTable.reset(pTable->createTable(u"t"));
    EXPECT_TRUE(throws<Exception>([&] { reload(); }, ".user.xml"));
}

} // namespace
} // namespace zel::test
