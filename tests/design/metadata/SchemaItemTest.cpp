/*
 * Checks the metadata items and the units through their public calls, mostly on a small document
 * parsed from inline XML. The tests look at the raw bytes of records, at how arrays, tables and
 * maps change, and at how items are removed, copied, derived and compared. Two tests drive long
 * random sequences with a fixed seed beside a plain vector, so a failure repeats exactly. Item
 * objects are views onto records in the document's store, which is why several tests open two
 * objects at one offset and expect both to see the same state. The unit tests at the end check
 * names against codes in both directions.
 */
#include "Document.h"
#include "KnownUnits.h"

#include <zel/design/metadata/Units.h>

#include <algorithm>
#include <optional>
#include <random>

namespace zel::test {
namespace {

using Design::Array;
using Design::Map;
using Design::Primitive;
using Design::Property;
using Design::Table;

/// The bytes of a record with every field spelt out: a char is one byte, a number a word and a text has its terminator.
struct Fields {
    // The fold over the comma operator adds the values strictly from left to right, so the
    // argument order is the byte order of the record.
    template <class... Values>
    explicit Fields(const Values&... values)
    {
        (add(values), ...);
    }

    void add(char nByte) { bytes.push_back(std::byte(nByte)); }
    // Plain literals such as 0 or 17 are ints. Without this overload the call would be ambiguous
    // between the char and the 32-bit one. The type of an argument therefore matters: '\0' adds
    // one byte and 0 adds four.
    void add(int nWord) { add(static_cast<std::uint32_t>(nWord)); }
    void add(std::uint32_t nWord) { add(bytesOf(nWord)); }
    void add(const char16_t* zText) { add(storedForm(zText)); }
    void add(Bytes more) { bytes.insert(bytes.end(), more.begin(), more.end()); }

    std::vector<std::byte> bytes;
};

// Compares the whole record, so a surplus or missing byte at the end fails as well as a wrong one.
void expectRecord(const Document& document, Offset nOffset, const Fields& fields)
{
    const Bytes bytes = document.store().view(nOffset);
    EXPECT_EQ(std::vector(bytes.begin(), bytes.end()), fields.bytes) << "record " << nOffset;
}

TEST(SchemaItem, RecordsHaveTheirStoredLayout)
{
    const Document document(R"(<Table id="t" base="b" mandatory="true"><Default unit="Meter" type="double"/>)"
                            R"(<Array id="a" type="int32" locale="de" unit="Inch"><Val>7</Val></Array></Table>)"
                            R"(<Map id="m" key="string" type="int32"><Entry key="k">9</Entry></Map>)"
                            R"(<String id="s"/><Link id="l"/><Include id="i" uri=""/>)");
    constexpr Offset kNone = BADOFF;
    expectRecord(document, 0, Fields('\0', kNone, 0, kNone, '\0', 2, 4, u"r"));
    expectRecord(document, 1, Fields('\5', 0, 0, kNone, '\1', 5, 0, 3, 4, 4, u"t", u"b"));
    // The five words after the first byte are the offsets of the items directly under Root: t at
    // 1, m at 6, s at 9, l at 10 and i at 11. A change in the order in which records are made
    // shifts these numbers throughout the test.
    expectRecord(document, 2, Fields('\6', 1, 6, 9, 10, 11));
    expectRecord(document, 3, Fields('\6', 0x2001, 17));
    expectRecord(document, 4, Fields('\3', 1, 0, kNone, '\0', 0, 0x2016, 12, 6, 4, 1, kNone, u"de", u"a", 7));
    expectRecord(document, 6, Fields('\4', 0, 0, kNone, '\0', 0, 0, 12, 0, 4, 1, 3, kNone, 7, u"m", 9));
    expectRecord(document, 7, Fields('\7', 1, 8, u"k"));
    expectRecord(document, 8, Fields('\6', 4));
    expectRecord(document, 9, Fields('\2', 0, 0, kNone, '\0', 0, 0, 3, 0, 4, 2, u"s", u""));
    // The escape is octal, so '\10' is the single byte 8.
    expectRecord(document, 10, Fields('\10', 0, 0, kNone, '\0', kNone, '\3', 4, 0, u"l"));
    expectRecord(document, 11, Fields('\1', 0, 0, kNone, '\0', kNone, 4, 2, u"i", u""));
}

TEST(SchemaItem, ArraysGrowWithEmptyValuesAndRefuseWhatDoesNotFit)
{
    const Document document;
    Array numbers(document.store(), eInt32, u"n");
    Array texts(document.store(), eString, u"t");
    Array nested(document.store(), eProperty, u"p");
    // Writing past the end grows the array to index + 1 values. Index 3 gives four, and the
    // skipped ones read as 0, as an empty text or as BADOFF, depending on the type.
    EXPECT_TRUE(numbers.setValue(3, bytesOf(5)));
    EXPECT_TRUE(texts.setValue(2, unitsOf(u"x")));
    EXPECT_TRUE(nested.setNested(2, Primitive(document.store(), eBool, u"b").offset()));
    EXPECT_EQ(valueOf<int>(numbers.value(2)), 0);
    // An empty text still has its terminator, one char16_t of two bytes.
    EXPECT_EQ(texts.value(1).size(), 2u);
    EXPECT_EQ(textOf(texts.value(2)), u"x");
    EXPECT_EQ(nested.nested(1), BADOFF);

    // A double has eight bytes and an int32 value four, so the size does not fit.
    EXPECT_FALSE(numbers.setValue(0, bytesOf(5.0)));
    // The count would have to be index + 1, which wraps to 0 in 32 bits.
    EXPECT_FALSE(numbers.setValue(0xFFFFFFFF, bytesOf(5)));
    // A property array does not take an offset as raw bytes; nested items go in through setNested.
    EXPECT_FALSE(nested.setValue(0, bytesOf(kRootOffset)));
    EXPECT_TRUE(numbers.value(4).empty());
    EXPECT_EQ(numbers.count(), 4u);
}

TEST(SchemaItem, LongTextListsAgreeWithAVectorThroughAnyOrderOfWrites)
{
    const Document document(R"(<Array id="a" type="string"/>)");
    auto array = document.at(u"a");
    std::vector<std::u16string> model;
    std::mt19937 random(3);
    for (int nStep = 0; nStep < 600; ++nStep) {
        // The index reaches up to two past the end, so a step may overwrite, append or leave a gap
        // of one or two empty texts.
        const auto i = static_cast<std::uint32_t>(random() % (model.size() + 3));
        model.resize(std::max<std::size_t>(model.size(), i + 1));
        // Lengths run from 0 to 3, so overwriting a text can lengthen or shorten it and move those
        // behind it.
        model[i].assign(random() % 4, u'a' + nStep % 26);
        ASSERT_TRUE(array.setValue(i, unitsOf(model[i])));
        // Runs at steps 0, 100 and so on, so that writes also follow a prepare of the store.
        if (nStep % 100 == 0)
            document.store().prepare();
    }

    // A clone keeps the offsets, so the array is found there under the same one.
    const Array stored(*IDataStore::clone(document.store()), array.offset());
    for (std::uint32_t i = 0; i < model.size(); ++i) {
        ASSERT_EQ(textOf(array.value(i)), model[i]);
        ASSERT_EQ(textOf(stored.value(i)), model[i]);
    }
}

TEST(SchemaItem, MembersAgreeWithAVectorThroughAddsRenamesAndRemovals)
{
    const Document document(R"(<Table id="t"/>)");
    auto one = document.at<Table>(u"t");
    auto other = document.at<Table>(u"t");
    std::vector<WideString> model;
    std::mt19937 random(5);
    for (int nStep = 0; nStep < 3000; ++nStep) {
        // Both objects stand for the same record and take turns, so whatever one of them remembers
        // must not go stale when the other changes the table.
        Table& table = nStep % 2 == 0 ? one : other;
        // Steps 1000 to 1999 draw from 12 names and the others from 90, so the table grows,
        // shrinks and grows again.
        const WideString zName = std::to_string(random() % (nStep / 1000 == 1 ? 12 : 90));
        // Used for the rename only. If another member has this name the rename is refused, and the
        // model stays as it is.
        const WideString zOther = std::to_string(random() % 90);
        const auto found = std::ranges::find(model, zName);
        ASSERT_EQ(table.find(zName) != BADOFF, found != model.end());
        if (found == model.end()) {
            ASSERT_TRUE(table.add(Primitive(document.store(), eBool, zName).offset()));
            model.push_back(zName);
        } else if (random() % 2 == 0) {
            // A fifth of the steps skip the lookup by index, so removals also happen without one
            // just before.
            if (nStep % 5 != 0) {
                ASSERT_EQ(table.offsetAt(static_cast<std::uint32_t>(found - model.begin())), table.find(zName));
            }
            ASSERT_TRUE(table.remove(zName));
            // Erasing keeps the order of the rest, and the table must do the same for the indices
            // to agree.
            model.erase(found);
        } else if (table.rename(zName, zOther)) {
            *found = zOther;
        }
        ASSERT_EQ(table.count(), model.size());
    }
    for (std::uint32_t i = 0; i < model.size(); ++i)
        EXPECT_EQ(Metadata::Item(document.store(), one.offsetAt(i)).name(), model[i]);
}

TEST(SchemaItem, SetsRefuseClashesAndResolveOnlyWholePaths)
{
    const Document document(R"(<Table id="t"><Int32 id="p">1</Int32><Node id="n"/></Table>)");
    auto table = document.at<Table>(u"t");
    const Primitive namesake(document.store(), eBool, u"p");
    EXPECT_FALSE(table.add(namesake.offset()));
    // A refused item is left without a parent.
    EXPECT_EQ(namesake.parent(), BADOFF);
    EXPECT_FALSE(table.add(kRootOffset));
    EXPECT_FALSE(table.rename(u"p", u"n"));
    // The paths try an empty step, a trailing dot, a step below a plain value and a name in the
    // wrong case.
    for (const char16_t* zPath : {u"t..p", u"t.p.", u"t.p.x", u"T.p", u""})
        EXPECT_EQ(document.find(zPath), BADOFF);

    EXPECT_TRUE(table.rename(u"p", u"longer"));
    EXPECT_TRUE(table.rename(u"n", u"m"));
    // Renamed members keep their places, and a table or node without a base is written with an
    // empty one.
    EXPECT_EQ(document.body(), R"(<Table id="t" base=""><Int32 id="longer">1</Int32><Node id="m" base=""/></Table>)");
}

TEST(SchemaItem, DifferentKeysAreDifferentEntries)
{
    const Document document;
    Map numbers(document.store(), eInt32, eBool, u"n");
    Map again(document.store(), numbers.offset());
    // Keys -20 to 19 get indices 0 to 39, so key -1 is at 19 and key 0 at 20.
    for (int nKey = -20; nKey < 20; ++nKey)
        EXPECT_EQ(numbers.addKey(bytesOf(nKey)), static_cast<std::uint32_t>(nKey + 20));
    EXPECT_EQ(again.addKey(bytesOf(-1)), kNoIndex);
    // Key 0 already belongs to index 20, so index 0 cannot take it. The free key 99 then replaces
    // -20 there.
    EXPECT_FALSE(again.setKey(0, bytesOf(0)));
    EXPECT_TRUE(again.setKey(0, bytesOf(99)));
    EXPECT_EQ(numbers.indexOf(bytesOf(99)), 0u);
    EXPECT_EQ(numbers.indexOf(bytesOf(-20)), kNoIndex);

    Map binary(document.store(), eBinary, eBool, u"b");
    const std::array<char, 4> key{0, 0, 1, 2};
    // The keys are the prefixes of 0 to 4 bytes. One zero byte and two zero bytes must count as
    // different, so the length is part of the key.
    for (std::uint32_t nSize = 0; nSize <= key.size(); ++nSize)
        EXPECT_EQ(binary.addKey(bytesOf(key).first(nSize)), nSize);
}

TEST(SchemaItem, RemovalFreesEveryRecordButWaitsForOpenObjects)
{
    const Document document(R"(<Bool id="stays"/>)");
    const std::uint32_t nBefore = document.store().recordCount();
    auto root = document.root();
    // Optional, so that the test can choose when the last open object goes away.
    std::optional<Map> held;
    {
        Table table(document.store(), u"t");
        Array holder(document.store(), eProperty, u"a");
        held.emplace(document.store(), eString, eString, u"nested");
        root.add(table.offset());
        table.add(holder.offset());
        // The extra name and the unit give the table more to store, which its removal has to free
        // too.
        table.setName(u"Tisch", u"de");
        table.registerUnit(unitCode("Meter"), eDouble);
        holder.setNested(0, held->offset());
        holder.setNested(1, Primitive(document.store(), eString, u"other").offset());
        // Refused while holder is still open on the member.
        EXPECT_FALSE(table.remove(u"a"));
        EXPECT_FALSE(table.releasable());
    }
    ASSERT_TRUE(root.remove(u"t"));

    // The map was nested inside the removed table, yet its open object can still be read and
    // written. Its records are gone once the object is reset.
    EXPECT_TRUE(held->setValue(held->addKey(unitsOf(u"k")), unitsOf(u"still usable")));
    held.reset();
    EXPECT_EQ(document.store().recordCount(), nBefore);
}

TEST(SchemaItem, TreesOfAnyDepthAreCopiedAndDestroyed)
{
    const Document document;
    Offset nTop = BADOFF;
    for (int nDepth = 0; nDepth < 20'000; ++nDepth) {
        Primitive holder(document.store(), eProperty, u"p");
        holder.setNested(0, nTop);
        // The record stays when holder goes out of scope, so the next level can nest it by its
        // offset.
        nTop = holder.offset();
    }
    Property top(document.store(), nTop);
    // With the copy there are at least 40,000 records, and after both are cleared three remain.
    Property(document.store(), top.clone()).clear();
    top.clear();
    EXPECT_EQ(document.store().recordCount(), 3u);
}

TEST(SchemaItem, DerivingCopiesTheFirstOfEachNameWithoutArraysAndMaps)
{
    const Document document(R"(<Table id="A"><Int32 id="x">1</Int32><Array id="a" type="bool"/>)"
                            R"(<Primitive id="p" type="property"><Val><Array id="n" type="string"><Val>v</Val></Array>)"
                            R"(</Val></Primitive></Table><Table id="B"><Int32 id="x">2</Int32><Bool id="y"/></Table>)"
                            R"(<Table id="D" base="missing;A;B"/>)");
    // Bases are taken from left to right and the unknown one is passed over. A comes before B, so
    // x is 1 and not 2.
    EXPECT_EQ(valueOf<int>(document.at(u"D.x").value()), 1);
    EXPECT_EQ(document.at(u"D.y").flags(), kDefinedElsewhere);
    EXPECT_EQ(document.at<Table>(u"D").flags(), 0);
    EXPECT_EQ(document.find(u"D.a"), BADOFF);

    ASSERT_TRUE(document.root().remove(u"A"));
    // D.p has its own copy of the nested array, which survives the removal of A. Only arrays that
    // are direct members, such as a, are left out.
    EXPECT_EQ(textOf(Property(document.store(), document.at(u"D.p").nested()).value(0)), u"v");
}

TEST(SchemaItem, ConformingTakesEveryMemberInOrder)
{
    const Document document(R"(<Table id="s"><Bool id="p"/><Table id="q"><Bool id="in"/></Table><Bool id="r"/></Table>)"
                            R"(<Table id="subset"><Bool id="p"/><Table id="q"/><Bool id="r"/></Table>)"
                            R"(<Table id="reordered"><Bool id="r"/><Bool id="p"/></Table>)"
                            R"(<Table id="retyped"><Table id="q"><Int8 id="in"/></Table></Table>)");
    // The definition's q lacks the member in, which s has, and s still conforms.
    EXPECT_TRUE(document.root().conforms(document.find(u"s"), u"subset"));
    for (const char16_t* zDefinition : {u"reordered", u"retyped", u"missing"})
        EXPECT_FALSE(document.root().conforms(document.find(u"s"), zDefinition));
}

TEST(SchemaItem, TablesKeepOneDefaultAQuantityAndItemsOneNameALocale)
{
    const Document document;
    Table table(document.store(), u"t");
    EXPECT_FALSE(table.registerUnit(unitCode("Gram"), eNone));
    table.registerUnit(unitCode("Gram"), eDouble);
    table.registerUnit(unitCode("Meter"), eDouble);
    table.registerUnit(unitCode("Inch"), eScalar);
    // The quantities come in ascending order although Gram was registered first. Inch (0x2016)
    // shares 0x2000 with Meter (0x2001) and has replaced it.
    EXPECT_EQ(table.quantities(), (std::vector<std::uint32_t>{0x2000, 0x5000}));
    EXPECT_EQ(table.quantityUnit(0x2000), unitCode("Inch"));
    EXPECT_EQ(table.unitType(0x2000), eScalar);
    // The argument must be the quantity itself; the code of a unit within it finds nothing.
    EXPECT_EQ(table.quantityUnit(0x2001), kNoUnit);
    for (std::uint32_t i = 0; i < 40; ++i)
        table.registerUnit((i % 20 + 1) << kUnitIndexBits | i, eDouble);
    EXPECT_EQ(table.quantities().size(), 20u);
    // Quantity 20 is registered at i = 19 and again at i = 39, and the later one stays: 20 << 12 |
    // 39 is 0x14027.
    EXPECT_EQ(table.quantityUnit(0x14000), 0x14027u);

    for (int i = 0; i < 40; ++i)
        table.setName(std::to_string(i), std::to_string(i % 20));
    EXPECT_EQ(table.nameCount(), 20u);
    // Locale 3 is named at i = 3 and at i = 23, and the later name replaces the earlier.
    EXPECT_EQ(table.nameAt(table.localeIndex(u"3")).second, u"23");
}

TEST(Units, NamesAndCodesAreTheStoredOnes)
{
    EXPECT_EQ(unitCode("Quart"), 0x400cu);
    EXPECT_EQ(unitName(0x400c), "Quart_US_fluid");
    EXPECT_EQ(unitCode("Nit"), 0x37001u);
    EXPECT_EQ(unitName(0x44002), "AmperePerMeter");
    // The comma belongs to the stored name, so the lookup fails without it.
    EXPECT_EQ(unitCode("InvCelsius,"), 0x43002u);
    EXPECT_EQ(unitCode("InvCelsius"), kNoUnit);

    int nUnits = 0;
    // Counts the codes whose name leads back to the same code.
    for (std::uint32_t nCode = 0; nCode < 0x46000; ++nCode)
        nUnits += !unitName(nCode).empty() && unitCode(unitName(nCode)) == nCode;
    EXPECT_EQ(nUnits, 773);
}

TEST(Units, EveryStoredNameHasItsCode)
{
    std::size_t nRows = 0;
    for (const auto& [nQuantity, nUnits, names] : kKnownUnits) {
        std::uint32_t nCode = nQuantity << kUnitIndexBits;
        for (const std::string_view zRow : names) {
            ++nRows;
            // A row is either a name or "alias=name".
            const std::size_t nAlias = zRow.find('=');
            const std::string_view zName = zRow.substr(0, nAlias);
            // A plain name takes the next code, so the first in a quantity has index 1. An alias
            // keeps the code of the row before it, and that code gives back the name after the
            // equals sign.
            nCode += nAlias == std::string_view::npos ? 1 : 0;
            EXPECT_EQ(unitCode(zName), nCode) << zName;
            EXPECT_EQ(unitName(nCode), nAlias == std::string_view::npos ? zName : zRow.substr(nAlias + 1));
        }
        EXPECT_EQ(nCode, nQuantity << kUnitIndexBits | nUnits);
        // The code after the last one has no name, so the quantity holds no unit that the list
        // lacks at its end.
        EXPECT_EQ(unitName(nCode + 1), "");
    }
    EXPECT_EQ(nRows, 780u);
}

} // namespace
} // namespace zel::test
