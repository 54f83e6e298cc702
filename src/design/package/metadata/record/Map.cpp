#include "design/package/metadata/record/Map.h"

#include "design/package/metadata/record/Cache.h"
#include "design/package/metadata/record/Strings.h"

#include <functional>

namespace zel::data::Record {

Map::Map(IDataStore& store, ValueType eKeyType, ValueType eValueType, std::u16string_view zName)
    : Property(store, Kind::eMap, eValueType, zName)
{
    _put(kKeyTypeAt, eKeyType);
    _createTexts(kKeyTextsAt, eKeyType);
}

Bytes Map::key(std::uint32_t i) const
{
    if (isTextLike(keyType()))
        return Strings(store(), keyTexts()).at(i);
    return bytes().subspan(_entryPosition(i), elementSize(keyType()));
}

std::uint32_t Map::indexOf(Bytes wanted) const
{
    return Cache::of(store()).lookup(offset(), count(), wanted, std::identity(),
                                     [this](std::uint32_t i) { return key(i); });
}

std::uint32_t Map::addEntry(Bytes key)
{
    if (indexOf(key) != kNoIndex)
        return kNoIndex;

    const std::uint32_t i = count();
    grow(i + 1);
    _writeKey(i, key);
    return i;
}

bool Map::setKey(std::uint32_t i, Bytes newKey)
{
    if (const std::uint32_t nHolder = indexOf(newKey); nHolder != kNoIndex)
        return nHolder == i;

    Cache::of(store()).keyRemoved(offset(), key(i), i);
    _writeKey(i, newKey);
    return true;
}

void Map::_writeKey(std::uint32_t i, Bytes key)
{
    if (isTextLike(keyType()))
        Strings(store(), keyTexts()).set(i, key);
    else
        _write(_entryPosition(i), key);
    Cache::of(store()).keyAdded(offset(), key, i);
}

} // namespace zel::data::Record
