/*
 * Stores an item's display names as pairs in one strings record: pair n has its locale at 2n and
 * its name at 2n + 1. The record is made by the first set and given up by drop, and an item
 * without one has no names. Locales are looked up through the store's cache, which must hear of
 * each one added.
 */
#include "design/package/metadata/record/DisplayNames.h"

#include "design/package/metadata/record/Cache.h"
#include "design/package/metadata/record/Strings.h"

#include <functional>

namespace zel::data::Record {

std::uint32_t DisplayNames::count() const
{
    return _item.names() == BADOFF ? 0 : Strings(_item.store(), _item.names()).count() / 2;
}

std::uint32_t DisplayNames::find(std::u16string_view zLocale) const
{
    const Strings texts(_item.store(), _item.names());
    // Without a strings record count() is 0, so lookup ends before it reads any text.
    return Cache::of(_item.store())
        .lookup(texts.offset(), count(), unitsOf(zLocale), std::identity(),
                [&](std::uint32_t nPair) { return withoutTerminator(texts.at(2 * nPair)); });
}

std::uint32_t DisplayNames::set(std::u16string_view zLocale, std::u16string_view zName)
{
    if (_item.names() == BADOFF)
        _item.setNames(Strings(_item.store()).offset());

    Strings texts(_item.store(), _item.names());
    std::uint32_t nPair = find(zLocale);
    if (nPair == kNoIndex) {
        // A new locale goes at the end: with two pairs present it becomes pair 2, and fills texts
        // 4 and 5.
        nPair = count();
        texts.set(2 * nPair, storedForm(std::u16string(zLocale)));
        // The find above may have just built an index, which does not know this locale yet.
        Cache::of(_item.store()).keyAdded(texts.offset(), unitsOf(zLocale), nPair);
    }
    texts.set(2 * nPair + 1, storedForm(std::u16string(zName)));
    return nPair;
}

void DisplayNames::drop()
{
    if (_item.names() == BADOFF)
        return;
    Strings(_item.store(), _item.names()).free();
    // Forgets the freed record, so that count() is 0 again and the next set makes a new one.
    _item.setNames(BADOFF);
}

std::u16string DisplayNames::_text(std::uint32_t nPair, std::uint32_t nHalf) const
{
    // nHalf is 0 for the locale and 1 for the name; a pair past the end gives an empty text.
    return nPair < count() ? textOf(Strings(_item.store(), _item.names()).at(2 * nPair + nHalf)) : std::u16string();
}

} // namespace zel::data::Record
