#pragma once

#include <zel/design/metadata/IDesignProperty.h>

#include <bit>
#include <cstddef>
#include <span>
#include <type_traits>
#include <vector>

namespace zel {

/// The C++ types of the value types from eBool to eDouble.
template <class T>
concept PropertyNumber = std::is_arithmetic_v<T> && sizeof(T) <= 8;

/// Reads and writes one value: that of a primitive, an array element, or the key or value of a map entry.
///
/// Use the accessor of the value's type: numbers for eBool to eDouble, text for eUUID to eVersion, bytes for eBinary,
/// doubles for vectors and matrices. An integer may also be read into a wider one, or written from one if the type
/// can hold its value: a negative one only if the type is signed. With any other accessor a read gives zero or empty
/// text, and a write changes nothing and answers false. So does a write of text that would not read back: a character
/// that XML cannot carry, or a terminator before the end.
///
/// A locale given to a write is recorded with the value (for all the values of an array or map), an empty one as
/// "en-US". What a read points at lasts until the next read.
class ZEL_API DesignPropertyValueData {
public:
    using teValueType = IDesignProperty::teValueType;

    DesignPropertyValueData(const DesignPropertyValueData&) = delete;
    DesignPropertyValueData& operator=(const DesignPropertyValueData&) = delete;
    virtual ~DesignPropertyValueData() = default;

    /// The property that an eProperty value holds; null when it holds none. The caller deletes it.
    ZEL_NODISCARD virtual IDesignProperty* property() { return nullptr; }

    template <PropertyNumber T>
    bool set(T value, const char16_t* zLocale = nullptr)
    {
        return _setNumber(_typeOf<T>(), std::as_bytes(std::span(&value, 1)), zLocale);
    }

    bool set(const WideString& zText, const char16_t* zLocale = nullptr);
    bool set(const char* pBytes, unsigned int nSize, const char16_t* zLocale = nullptr);

    /// Takes as many doubles as the value's type has.
    bool set(const double* pValues, const char16_t* zLocale = nullptr);

    /// A key that is not bound yet is not read: it binds to the entry whose key the variable holds, adding it if need
    /// be.
    template <PropertyNumber T>
    void get(T& value)
    {
        _getNumber(_typeOf<T>(), std::as_writable_bytes(std::span(&value, 1)));
    }
    void get(WideString& zText);

    template <PropertyNumber T>
    T get()
    {
        T value{};
        get(value);
        return value;
    }

    const char16_t* get() { return asString(); }
    const char16_t* asString();
    const double* matrix();
    const char* bytes();

    /// In bytes, as of the last read or write; text counts its terminator.
    unsigned int size() const { return _nSize; }

    /// "en-US" when none is recorded.
    WideString locale();

    /// Make an eProperty value hold a new property, in place of the one it held. False for a value of another type.
    bool primitive(const WideString& zName, teValueType eType) { return _primitive(zName, eType); }
    bool array(const WideString& zName, teValueType eElementType) { return _array(zName, eElementType); }
    bool map(const WideString& zName, teValueType eValueType, teValueType eKeyType)
    {
        return _map(zName, eValueType, eKeyType);
    }

protected:
    using Bytes = std::vector<std::byte>;

    DesignPropertyValueData(teValueType eType, unsigned int nSize) : _nSize(nSize), _eType(eType) {}

    /// Copies the stored value to the data pointer, which has room for the size's count of bytes, and makes the size
    /// the value's. Where the room is too small it copies nothing and only sets the size, and the read is made again. A
    /// map key that is bound to no entry binds instead to the one whose key lies at the data pointer, adding it if need
    /// be, and copies nothing. False when nothing was copied. The tag and the pointer name the reader that asks.
    virtual bool _get(const char* zTag, void* pPointer);

    /// Stores the size's count of bytes at the data pointer, a whole value in stored form, and a locale field that is
    /// not empty with it. False when it is refused. The arguments are those of the caller, and are not needed.
    virtual bool _set(const char* zTag, void* pPointer, const char16_t* zLocale);

    /// Fills the locale field with the recorded locale, or with nothing.
    virtual void _locale();

    /// The byte length of the stored value.
    virtual unsigned int _size();

    virtual bool _primitive(const WideString&, teValueType) { return false; }
    virtual bool _array(const WideString&, teValueType) { return false; }
    virtual bool _map(const WideString&, teValueType, teValueType) { return false; }

    /// The data pointer, with the size.
    std::span<std::byte> _data() const { return {static_cast<std::byte*>(_pData), _nSize}; }

    /// What `_get` does with a stored value.
    bool _copy(std::span<const std::byte> stored);

    WideString& _localeField() { return _zLocale; }
    teValueType _type() const { return _eType; }

private:
    template <class T>
    static constexpr teValueType _typeOf()
    {
        if constexpr (std::is_same_v<T, bool>)
            return IDesignProperty::eBool;
        else if constexpr (std::is_floating_point_v<T>)
            return std::is_same_v<T, float> ? IDesignProperty::eScalar : IDesignProperty::eDouble;
        else // The integer codes run from narrow to wide, each signed type before its unsigned twin.
            return teValueType(IDesignProperty::eInt8 + 2 * std::countr_zero(sizeof(T)) + std::is_unsigned_v<T>);
    }

    void _getNumber(teValueType eNative, std::span<std::byte> variable);
    bool _setNumber(teValueType eNative, std::span<const std::byte> variable, const char16_t* zLocale);
    bool _fetch(const char* zTag = nullptr);
    const std::byte* _read(bool bSuitsType, const char* zTag = nullptr);
    bool _write(std::span<const std::byte> bytes, const char16_t* zLocale);

    void* _pData = nullptr; ///< Not owned: the read buffer, or what a write takes.
    Bytes _buffer;
    unsigned int _nSize;
    WideString _zLocale;
    teValueType _eType;
};

} // namespace zel
