/*
 * Checks how values convert, refuse, grow and stay connected to their storage when read and
 * written through the data object. The fixture creates a property under a fresh name and hands out
 * only its value, so the tests also rely on a value outliving the property and table objects it
 * came from. Primitives are used directly through data(), while arrays and maps are reached
 * through elements and keys and throw if their own data() is asked for.
 */
#include "support/PropertyFixture.h"

#include <array>
#include <limits>

namespace zel::test {
namespace {

using enum IDesignProperty::teValueType;

class PropertyValue : public PropertyFixture {
protected:
    std::unique_ptr<IDesignPropertyValue> primitive(IDesignProperty::teValueType eType)
    {
        // The result of the creation is used unchecked, so the type must be one that
        // createPrimitive accepts.
        return own(own(table()->createPrimitive(_nextName(), eType))->value());
    }

    std::unique_ptr<IDesignPropertyValueArray> array(IDesignProperty::teValueType eType)
    {
        // Ownership passes through the cast: the raw pointer from value() goes straight in, and
        // own() takes what comes out.
        return own(IDesignPropertyValueArray::Cast(own(table()->createArray(_nextName(), eType))->value()));
    }

    std::unique_ptr<IDesignPropertyValueMap> map(IDesignProperty::teValueType eKey, IDesignProperty::teValueType eValue)
    {
        return own(IDesignPropertyValueMap::Cast(own(table()->createMap(_nextName(), eKey, eValue))->value()));
    }

private:
    // Names run "1", "2" and so on within a test. A repeated name would be refused, and the
    // helpers would then use a null result.
    WideString _nextName() { return std::to_string(++_nMade); }

    int _nMade = 0;
};

TEST_F(PropertyValue, ReadOfAnotherTypeGivesTheNeutralValue)
{
    const auto pText = primitive(eString);
    pText->data().set(std::u16string(500, u'x'));
    EXPECT_EQ(pText->data().get<std::uint32_t>(), 0u);
    EXPECT_FALSE(pText->data().get<bool>());
    EXPECT_EQ(pText->data().matrix()[15], 0.0);

    const auto pNumber = primitive(eInt64);
    pNumber->data().set(std::int64_t{-1});
    // The stored -1 would fit, but the variable is narrower than the type, so the read counts as a
    // mismatch and sets it to 0.
    std::int32_t nNarrow = 5;
    pNumber->data().get(nNarrow);
    EXPECT_EQ(nNarrow, 0);
    EXPECT_EQ(pNumber->data().get<double>(), 0.0);
    EXPECT_EQ(WideString(pNumber->data().asString()), u"");

    const auto pBinary = primitive(eBinary);
    pBinary->data().set("a\0b", 3);
    // As little-endian UTF-16, the bytes 61 00 make "a", and the lone 62 makes "b" once a zero
    // completes it.
    EXPECT_EQ(WideString(pBinary->data().asString()), u"ab");
}

TEST_F(PropertyValue, WriteOfAnotherTypeChangesNothing)
{
    const std::array<double, 3> vector{1, 2, 3};
    const auto pVector = primitive(eVec3);
    DesignPropertyValueData& data = pVector->data();
    ASSERT_TRUE(data.set(vector.data()));

    EXPECT_FALSE(data.set(9.0));
    EXPECT_FALSE(data.set(u"a text of more than twenty-four bytes"));
    EXPECT_FALSE(data.set("short", 5));
    EXPECT_FALSE(data.primitive(u"nested", eBool));
    EXPECT_FALSE(own(data.property()));
    // Three doubles fill 24 bytes, and neither the shorter nor the longer input may disturb them.
    EXPECT_TRUE(std::equal(vector.begin(), vector.end(), data.matrix()));
    EXPECT_EQ(data.size(), 24u);

    EXPECT_FALSE(primitive(eString)->data().set(0x41414141));
    EXPECT_FALSE(primitive(eString)->data().set(vector.data()));
    // The 1 is an int, narrower than the type, so it is refused even though its value fits.
    EXPECT_FALSE(primitive(eInt64)->data().set(1));
    EXPECT_FALSE(primitive(eScalar)->data().set(1.5));
    EXPECT_FALSE(primitive(eProperty)->data().set(0u));
}

TEST_F(PropertyValue, IntegersPassThroughWiderVariables)
{
    const auto pSmall = primitive(eInt8);
    ASSERT_TRUE(pSmall->data().set(-5));
    EXPECT_EQ(pSmall->data().get<std::int64_t>(), -5);
    EXPECT_TRUE(pSmall->data().get<bool>());

    EXPECT_FALSE(pSmall->data().set(128));
    // Starting from 1000 shows that the read fills the whole variable, not just its lowest byte.
    int nVariable = 1000;
    pSmall->data().get(nVariable);
    EXPECT_EQ(nVariable, -5);

    const auto pMap = map(eUInt8, eBool);
    // 256 does not fit eUInt8. Cut to one byte it would be 0, and the typed read would wrongly add
    // that key.
    nVariable = 256;
    own(pMap->createKey())->data().get(nVariable);
    EXPECT_EQ(pMap->size(), 0u);

    const auto pFlag = primitive(eBool);
    // The low byte of 256 is zero, so the write has to test the whole number to store true.
    ASSERT_TRUE(pFlag->data().set(256));
    EXPECT_EQ(pFlag->data().get<int>(), 1);
}

TEST_F(PropertyValue, AnIntegerOutsideTheTypesRangeIsRefusedWhateverTheVariablesWidth)
{
    const auto pUnsigned = primitive(eUInt64);
    ASSERT_TRUE(pUnsigned->data().set(7ULL));
    EXPECT_FALSE(pUnsigned->data().set(-1LL));
    EXPECT_FALSE(pUnsigned->data().set(-1));
    EXPECT_EQ(pUnsigned->data().get<unsigned long long>(), 7u);
    EXPECT_TRUE(pUnsigned->data().set(std::numeric_limits<long long>::max()));

    const auto pSigned = primitive(eInt64);
    // Taken as signed bits this number would be -1. Half of it is 2^63 - 1, the largest value the
    // type holds.
    EXPECT_FALSE(pSigned->data().set(std::numeric_limits<unsigned long long>::max()));
    EXPECT_TRUE(pSigned->data().set(std::numeric_limits<unsigned long long>::max() / 2));
    EXPECT_TRUE(pSigned->data().set(-1LL));

    const auto pNarrow = primitive(eUInt32);
    EXPECT_FALSE(pNarrow->data().set(-1));
    // 2^32 is one more than the type can hold, and 0xFFFFFFFF is its largest value.
    EXPECT_FALSE(pNarrow->data().set(1LL << 32));
    EXPECT_TRUE(pNarrow->data().set(0xFFFFFFFFLL));
    EXPECT_FALSE(primitive(eInt8)->data().set(200U));
    EXPECT_TRUE(primitive(eUInt8)->data().set(200U));
}

TEST_F(PropertyValue, AReadTakesAValueThatGrewThroughAnotherObject)
{
    const auto pProperty = own(table()->createPrimitive(u"text", eString));
    const auto pHeld = own(pProperty->value());
    // An empty text still stores its two-byte terminator. In the same way, 5000 characters take 2
    // * 5001 = 10002 bytes.
    EXPECT_EQ(pHeld->data().size(), 2u);
    const WideString zLong(std::u16string(5000, u'x'));
    ASSERT_TRUE(own(own(table()->property(u"text"))->value())->data().set(zLong));
    EXPECT_EQ(WideString(pHeld->data().asString()), zLong);
    EXPECT_EQ(pHeld->data().size(), 2 * 5001u);
}

TEST_F(PropertyValue, LocaleStaysUntilAnotherIsGiven)
{
    const auto pTexts = array(eString);
    own(pTexts->element(0))->data().set(u"a");
    EXPECT_EQ(own(pTexts->at(0))->data().locale(), u"en-US");

    // The array has one locale for all its texts: giving it with element 1 changes what element 0
    // reports, and a write without a locale keeps it.
    own(pTexts->element(1))->data().set(u"b", u"fr-FR");
    own(pTexts->element(1))->data().set(u"c");
    EXPECT_EQ(own(pTexts->at(0))->data().locale(), u"fr-FR");

    own(pTexts->element(1))->data().set(u"d", u"");
    EXPECT_EQ(own(pTexts->at(0))->data().locale(), u"en-US");
}

TEST_F(PropertyValue, ArrayGrowsByAWriteAndNotByARead)
{
    const auto pNumbers = array(eInt32);
    // element() gives a slot even beyond the end, and only a write makes it real. at() gives null
    // for an element that does not exist yet.
    const auto pSixth = own(pNumbers->element(5));
    EXPECT_EQ(pSixth->data().get<int>(), 0);
    EXPECT_FALSE(own(pNumbers->at(0)));
    EXPECT_FALSE(own(pNumbers->values())->valid());

    pSixth->data().set(9);
    std::vector<int> numbers;
    for (const auto pElement : eachOwned(pNumbers->values()))
        numbers.push_back(pElement->data().get<int>());
    EXPECT_EQ(numbers, (std::vector{0, 0, 0, 0, 0, 9}));

    // Writing at this index would need 2^32 elements, a count that 32 bits cannot hold.
    EXPECT_FALSE(own(pNumbers->element(0xFFFFFFFF))->data().set(1));
    EXPECT_EQ(WideString(own(array(eString)->element(3))->data().asString()), u"");
    EXPECT_TRUE(throws<Exception>([&] { pNumbers->data(); }, "Unexpected usage"));
}

TEST_F(PropertyValue, KeysBindByAWriteOrATypedRead)
{
    const auto pMap = map(eInt32, eString);
    const auto pZero = own(pMap->createKey());
    EXPECT_FALSE(own(pMap->value(pZero.get())));
    EXPECT_EQ(WideString(pZero->data().asString()), u"");
    ASSERT_TRUE(pZero->data().set(0));
    own(pMap->value(pZero.get()))->data().set(u"zero");

    // A write binds a key only if it makes a new entry. Since 0 exists, the write fails and the
    // key stays unbound, until a typed read takes the variable's value as the key to look for.
    const auto pAgain = own(pMap->createKey());
    EXPECT_FALSE(pAgain->data().set(0));
    EXPECT_FALSE(own(pMap->at(pAgain.get())));
    int nWanted = 0;
    pAgain->data().get(nWanted);
    EXPECT_EQ(WideString(own(pMap->at(pAgain.get()))->data().asString()), u"zero");

    const auto pNew = own(pMap->createKey());
    // A typed read also adds a key that is missing, so the map now holds 0 and -1.
    nWanted = -1;
    pNew->data().get(nWanted);
    EXPECT_EQ(nWanted, -1);
    EXPECT_EQ(pMap->size(), 2u);

    EXPECT_FALSE(pNew->data().set(0));
    // Writing to a bound key changes the key of its entry, and pAgain, bound to the same entry,
    // sees the 7.
    EXPECT_TRUE(pZero->data().set(7));
    EXPECT_EQ(pAgain->data().get<int>(), 7);
    EXPECT_TRUE(throws<Exception>([&] { pMap->data(); }, "Unexpected usage"));
}

TEST_F(PropertyValue, MapTakesOnlyItsOwnKeys)
{
    const auto pMap = map(eString, eBool);
    const auto pKey = own(pMap->createKey());
    WideString zWanted = u"k";
    pKey->data().get(zWanted);

    EXPECT_TRUE(own(pMap->value(pKey.get())));
    EXPECT_FALSE(own(map(eString, eBool)->value(pKey.get())));
    // A value that did not come from createKey() of this map is no key for it, even if its type
    // fits.
    EXPECT_FALSE(own(pMap->value(primitive(eString).get())));
    EXPECT_FALSE(own(pMap->value(nullptr)));
}

TEST_F(PropertyValue, NestedPropertyThatWasReplacedStaysSafeToUse)
{
    const auto pElements = array(eProperty);
    const auto pSlot = own(pElements->element(1));
    EXPECT_FALSE(pSlot->data().map(u"bad", eDouble, eProperty));
    // The value type comes before the key type here, the reverse of createMap().
    ASSERT_TRUE(pSlot->data().map(u"old", eDouble, eString));
    EXPECT_FALSE(own(own(pElements->at(0))->data().property()));

    const auto pOld = own(pSlot->data().property());
    const auto pOldMap = own(IDesignPropertyValueMap::Cast(pOld->value()));
    EXPECT_EQ(pOldMap->keyType(), eString);
    EXPECT_FALSE(own(pOld->parent()));

    ASSERT_TRUE(pSlot->data().primitive(u"new", eInt16));
    // The replaced property keeps working by itself, and writes to it do not reach the slot.
    own(pOldMap->createKey())->data().set(u"late");
    EXPECT_EQ(pOld->name(), u"old");
    EXPECT_EQ(own(pSlot->data().property())->type(), eInt16);

    unsigned nUntouched = 5;
    // For a slot that holds a property the variable is left alone, unlike other mismatches, which
    // set it to zero.
    pSlot->data().get(nUntouched);
    EXPECT_EQ(nUntouched, 5u);
}

} // namespace
} // namespace zel::test
