#pragma once

#include <veltrix/core/storage/datastore/IDataStore.h>
#include <zel/Types.h>

#include <bit>
#include <cstring>
#include <string>
#include <string_view>

namespace zel::data {

static_assert(std::endian::native == std::endian::little, "records hold numbers and text as they lie in memory");

using core::storage::datastore::IDataStore;
using Offset = IDataStore::Offset;
using Bytes = IDataStore::Bytes;

inline constexpr Offset BADOFF = IDataStore::BADOFF;
/// A document's root is the first record of its store.
inline constexpr Offset kRootOffset = 0;
inline constexpr std::uint32_t kNoIndex = 0xFFFFFFFF;
inline constexpr std::uint32_t kWordSize = sizeof(std::uint32_t);
inline constexpr std::uint32_t kTerminatorSize = sizeof(char16_t);

/// The code units of a text, without a terminator.
inline Bytes unitsOf(std::u16string_view zText)
{
    return std::as_bytes(std::span(zText));
}

/// A text as records hold it: with its terminator.
inline Bytes storedForm(const std::u16string& zText)
{
    return std::as_bytes(std::span(zText.c_str(), zText.size() + 1));
}

/// The code units of a stored text, which may be absent.
inline Bytes withoutTerminator(Bytes stored)
{
    return stored.first(stored.size() < kTerminatorSize ? 0 : stored.size() - kTerminatorSize);
}

/// A copy of a stored text, which need not be aligned.
inline std::u16string textOf(Bytes stored)
{
    std::u16string zText(withoutTerminator(stored).size() / sizeof(char16_t), u'\0');
    if (!zText.empty())
        std::memcpy(zText.data(), stored.data(), zText.size() * sizeof(char16_t));
    return zText;
}

/// Whether a document carries a text as it is: without U+0000, control characters other than tab, line feed and
/// carriage return, U+FFFE, U+FFFF, or half of a surrogate pair.
inline bool isCarriable(std::u16string_view zText)
{
    const auto isLow = [](char16_t nUnit) { return nUnit >= 0xDC00 && nUnit <= 0xDFFF; };
    for (std::size_t i = 0; i < zText.size(); ++i) {
        const char16_t nUnit = zText[i];
        if ((nUnit < u' ' && nUnit != u'\t' && nUnit != u'\n' && nUnit != u'\r') || nUnit == 0xFFFE ||
            nUnit == 0xFFFF || isLow(nUnit))
            return false;
        if (nUnit >= 0xD800 && nUnit <= 0xDBFF && (i + 1 == zText.size() || !isLow(zText[++i])))
            return false;
    }
    return true;
}

template <class T>
Bytes bytesOf(const T& value)
{
    return std::as_bytes(std::span(&value, 1));
}

/// The value at the start of some bytes, which need not be aligned.
template <class T>
T valueOf(Bytes bytes)
{
    T value;
    std::memcpy(&value, bytes.first(sizeof(T)).data(), sizeof(T));
    return value;
}

namespace Record {

/// Byte 0 of every record.
enum class Kind : std::uint8_t { eRoot, eInclude, ePrimitive, eArray, eMap, eTable, eOffsets, eStrings, eContainer };

inline Kind kindAt(const IDataStore& store, Offset nOffset)
{
    return valueOf<Kind>(store.view(nOffset));
}

constexpr bool holdsMembers(Kind eKind)
{
    return eKind == Kind::eRoot || eKind == Kind::eInclude || eKind == Kind::eTable || eKind == Kind::eContainer;
}

constexpr bool holdsValues(Kind eKind)
{
    return eKind == Kind::ePrimitive || eKind == Kind::eArray || eKind == Kind::eMap;
}

/// What can have a base, and be one.
constexpr bool isDerivable(Kind eKind)
{
    return eKind == Kind::eTable || eKind == Kind::eContainer;
}

/// What a set takes over from its base.
constexpr bool isCopyable(Kind eKind)
{
    return eKind == Kind::ePrimitive || isDerivable(eKind);
}

/// What clients know as a property.
constexpr bool isProperty(Kind eKind)
{
    return eKind == Kind::eTable || holdsValues(eKind);
}

/// What a set accepts as a member, and a value as a nested property.
constexpr bool isNestable(Kind eKind)
{
    return eKind != Kind::eRoot && (holdsMembers(eKind) || holdsValues(eKind));
}

/// A view that reads and edits one record in place. Views hold no bytes, so all views of a record agree. The Bytes that
/// they answer last until the store next changes. Callers hold the store's guard.
class Base {
public:
    Base(IDataStore& store, Offset nOffset) : _pStore(&store), _nOffset(nOffset) {}

    IDataStore& store() const { return *_pStore; }
    Offset offset() const { return _nOffset; }
    Kind kind() const { return kindAt(*_pStore, _nOffset); }
    Bytes bytes() const { return _pStore->view(_nOffset); }

protected:
    /// A new record, all zero but for its kind.
    Base(IDataStore& store, Kind eKind, std::size_t nSize) : Base(store, store.append(nullptr, nSize))
    {
        _put(0, eKind);
    }

    template <class T = std::uint32_t>
    T _get(std::size_t nPosition) const
    {
        return valueOf<T>(bytes().subspan(nPosition));
    }

    template <class T>
    void _put(std::size_t nPosition, T value)
    {
        std::memcpy(_pStore->edit(_nOffset).subspan(nPosition, sizeof(T)).data(), &value, sizeof(T));
    }

    void _write(std::size_t nPosition, Bytes data) { _pStore->writeAt(_nOffset, nPosition, data.data(), data.size()); }

    void _replace(std::size_t nPosition, std::size_t nOldSize, Bytes data)
    {
        _pStore->splice(_nOffset, nPosition, nOldSize, data.data(), data.size());
    }

private:
    IDataStore* _pStore;
    Offset _nOffset;
};

} // namespace Record
} // namespace zel::data
