#include "design/package/metadata/record/Base.h"
#include "design/package/metadata/record/ValueType.h"

#include <zel/design/metadata/DesignPropertyValueData.h>

#include <algorithm>
#include <cstring>
#include <utility>

namespace zel {
namespace {

using enum IDesignProperty::teValueType;
using data::elementSize;
using data::isSigned;
using data::isText;
using data::isTextLike;
using data::ValueType;

constexpr const char16_t* kzDefaultLocale = u"en-US";
constexpr const char* kzBytesTag = "const char* zel::DesignPropertyValueData::bytes()";

constexpr bool isInteger(ValueType eType)
{
    return (eType >= eBool && eType <= eUInt64) || eType == eProperty;
}

constexpr bool holdsDoubles(ValueType eType)
{
    return eType >= eDouble && eType <= eMtx4x4;
}

/// Whether a variable of the native type has room for a stored value, and means the same by its bits.
constexpr bool suits(ValueType eNative, ValueType eStored)
{
    return eNative == eStored ||
           (isInteger(eNative) && isInteger(eStored) && elementSize(eStored) <= elementSize(eNative));
}

bool isNonZero(data::Bytes bytes)
{
    return std::ranges::any_of(bytes, [](std::byte n) { return n != std::byte{}; });
}

/// A variable that suits the type, in the form that the type is stored in.
data::Bytes storedNumber(data::Bytes variable, ValueType eStored)
{
    static constexpr bool kTruth[] = {false, true};
    return eStored == eBool ? data::bytesOf(kTruth[isNonZero(variable)]) : variable.first(elementSize(eStored));
}

/// The byte that a stored number is padded with in a wider variable.
std::byte paddingOf(data::Bytes stored, ValueType eStored)
{
    return isSigned(eStored) && !stored.empty() && static_cast<signed char>(stored.back()) < 0 ? ~std::byte{}
                                                                                               : std::byte{};
}

/// Whether the type can hold the number in a variable that suits it: a negative one only if the type is signed, and
/// none beyond the type's width.
bool isInRange(data::Bytes variable, ValueType eNative, ValueType eStored)
{
    if (eStored == eBool)
        return true;
    const data::Bytes stored = storedNumber(variable, eStored);
    const bool bNegative = isSigned(eNative) && !variable.empty() && static_cast<signed char>(variable.back()) < 0;
    const std::byte nPadding = bNegative ? ~std::byte{} : std::byte{};
    if ((bNegative && !isSigned(eStored)) ||
        !std::ranges::all_of(variable.subspan(stored.size()), [&](std::byte n) { return n == nPadding; }))
        return false;
    return !isSigned(eStored) || stored.empty() || (static_cast<signed char>(stored.back()) < 0) == bNegative;
}

/// Whether stored text would read back as it is: UTF-16 that ends at its one terminator, with only characters that XML
/// can carry.
bool readsBack(data::Bytes text)
{
    const std::u16string zText = data::textOf(text);
    return text.size() % 2 == 0 && text.size() == 2 * (zText.size() + 1) && text.last(2)[0] == std::byte{} &&
           text.last(2)[1] == std::byte{} && data::isCarriable(zText);
}

data::Bytes storedText(const WideString& zText)
{
    return std::as_bytes(std::span(zText.c_str(), zText.length() + 1));
}

} // namespace

bool DesignPropertyValueData::set(const WideString& zText, const char16_t* zLocale)
{
    return isTextLike(_eType) && (!isText(_eType) || readsBack(storedText(zText))) &&
           _write(storedText(zText), zLocale);
}

bool DesignPropertyValueData::set(const char* pBytes, unsigned int nSize, const char16_t* zLocale)
{
    const data::Bytes bytes = std::as_bytes(std::span(pBytes, pBytes != nullptr ? nSize : 0));
    if (isTextLike(_eType))
        return bytes.size() == nSize && (!isText(_eType) || readsBack(bytes)) && _write(bytes, zLocale);
    return bytes.size() >= elementSize(_eType) &&
           _write(storedNumber(bytes.first(elementSize(_eType)), _eType), zLocale);
}

bool DesignPropertyValueData::set(const double* pValues, const char16_t* zLocale)
{
    return pValues != nullptr && holdsDoubles(_eType) &&
           _write(std::as_bytes(std::span(pValues, elementSize(_eType) / sizeof(double))), zLocale);
}

void DesignPropertyValueData::get(WideString& zText)
{
    _buffer.clear();
    if (isText(_eType)) {
        const data::Bytes wanted = storedText(zText);
        _buffer.assign(wanted.begin(), wanted.end());
    }
    if (_fetch())
        zText = isText(_eType) ? data::textOf(_buffer) : u"";
}

const char16_t* DesignPropertyValueData::asString()
{
    return reinterpret_cast<const char16_t*>(_read(isTextLike(_eType)));
}

const double* DesignPropertyValueData::matrix()
{
    return reinterpret_cast<const double*>(_read(holdsDoubles(_eType)));
}

const char* DesignPropertyValueData::bytes()
{
    return reinterpret_cast<const char*>(_read(true, kzBytesTag));
}

WideString DesignPropertyValueData::locale()
{
    _locale();
    if (_zLocale.isEmpty())
        _zLocale = kzDefaultLocale;
    return _zLocale;
}

bool DesignPropertyValueData::_get(const char*, void*)
{
    return false;
}

bool DesignPropertyValueData::_set(const char*, void*, const char16_t*)
{
    return false;
}

void DesignPropertyValueData::_locale() {}

unsigned int DesignPropertyValueData::_size()
{
    return 0;
}

bool DesignPropertyValueData::_copy(std::span<const std::byte> stored)
{
    const bool bFits = stored.size() <= _nSize;
    if (bFits)
        std::ranges::copy(stored, _data().begin());
    _nSize = static_cast<unsigned int>(stored.size());
    return bFits;
}

void DesignPropertyValueData::_getNumber(teValueType eNative, std::span<std::byte> variable)
{
    const bool bSuits = suits(eNative, _eType);
    const data::Bytes wanted =
        bSuits && isInRange(variable, eNative, _eType) ? storedNumber(variable, _eType) : data::Bytes();
    _buffer.assign(wanted.begin(), wanted.end());
    if (!_fetch())
        return;

    const data::Bytes stored = bSuits && _nSize == elementSize(_eType) ? data::Bytes(_buffer) : data::Bytes();
    std::ranges::fill(variable, paddingOf(stored, _eType));
    std::ranges::copy(eNative == eBool ? storedNumber(stored, eBool) : stored, variable.begin());
}

bool DesignPropertyValueData::_setNumber(teValueType eNative, std::span<const std::byte> variable,
                                         const char16_t* zLocale)
{
    return suits(eNative, _eType) && isInRange(variable, eNative, _eType) &&
           _write(storedNumber(variable, _eType), zLocale);
}

bool DesignPropertyValueData::_fetch(const char* zTag)
{
    // The read buffer holds what the caller's variable holds, which a key that is not bound takes as its key. Another
    // object on the record may make the value longer between asking its size and reading it.
    const Bytes wanted = std::move(_buffer);
    for (unsigned int nRoom = std::max(_size(), static_cast<unsigned int>(wanted.size()));;) {
        _buffer.assign(nRoom, std::byte{});
        std::ranges::copy(wanted, _buffer.begin());
        _pData = _buffer.data();
        _nSize = nRoom;
        if (_get(zTag, zTag != nullptr ? this : nullptr)) {
            _buffer.resize(_nSize);
            return true;
        }
        if (_nSize <= nRoom)
            return false;
        nRoom = _nSize;
    }
}

const std::byte* DesignPropertyValueData::_read(bool bSuitsType, const char* zTag)
{
    _buffer.clear();
    if (!_fetch(zTag) || !bSuitsType) {
        _buffer.clear();
        _nSize = 0;
    }

    // A package may store another type than the caller counts on. The zeros end any text, and fill any matrix.
    _buffer.resize(_buffer.size() + elementSize(eMtx4x4));
    _pData = _buffer.data();
    return _buffer.data();
}

bool DesignPropertyValueData::_write(std::span<const std::byte> bytes, const char16_t* zLocale)
{
    if (zLocale != nullptr)
        _zLocale = *zLocale != u'\0' ? zLocale : kzDefaultLocale;

    // A record offset from outside could name any record.
    if (_eType == eProperty)
        return false;

    const unsigned int nOldSize = std::exchange(_nSize, static_cast<unsigned int>(bytes.size()));
    _pData = const_cast<std::byte*>(bytes.data());
    const bool bWritten = _set(nullptr, nullptr, nullptr);
    _pData = nullptr;
    if (!bWritten)
        _nSize = nOldSize;
    return bWritten;
}

} // namespace zel
