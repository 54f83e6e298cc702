#pragma once

#include <veltrix/data/structure/IContainer.h>

#include <cstddef>
#include <cstdint>
#include <type_traits>

// Values of a container's or a table's primitives, by name. Every accessor fails, and changes nothing, when the owner
// is null, the property is missing, or its elements are not of the size or sort asked for. None follows a link.
namespace veltrix::platform::data::framework {

/// The container or table that an accessor works on, given as a raw or a shared pointer.
class PropertyOwner {
public:
    PropertyOwner(IPropertySet* pOwner) : _pOwner(pOwner) {}

    template <class T>
    PropertyOwner(const SharedPtr<T>& spOwner) : _pOwner(spOwner.get())
    {}

    IPropertySet* get() const { return _pOwner; }

private:
    IPropertySet* _pOwner;
};

ZEL_NODISCARD ZEL_API SharedPtr<IPrimitive> findPrimitive(PropertyOwner owner, const WideString& zName);

/// The text up to its first NUL; empty on failure.
ZEL_API WideString getString(PropertyOwner owner, const WideString& zName);

/// Stores the text and a terminating NUL. A null text fails; an empty one does not.
ZEL_API bool setString(PropertyOwner owner, const WideString& zName, const WideString& zText);

/// Element 0, which must be exactly `nSize` bytes long.
/// @{
ZEL_API bool getValue(PropertyOwner owner, const WideString& zName, void* pValue, std::size_t nSize);
ZEL_API bool setValue(PropertyOwner owner, const WideString& zName, const void* pValue, std::size_t nSize);
/// @}

/// Any byte but 0 reads as true.
ZEL_API bool getValue(PropertyOwner owner, const WideString& zName, bool& bValue);

template <class T>
requires std::is_trivially_copyable_v<T>
bool getValue(PropertyOwner owner, const WideString& zName, T& value)
{
    return getValue(owner, zName, &value, sizeof value);
}

template <class T>
requires std::is_trivially_copyable_v<T>
bool setValue(PropertyOwner owner, const WideString& zName, const T& value)
{
    return setValue(owner, zName, &value, sizeof value);
}

inline bool setUInt32(PropertyOwner owner, const WideString& zName, std::uint32_t nValue)
{
    return setValue(owner, zName, nValue);
}

inline bool setBool(PropertyOwner owner, const WideString& zName, bool bValue)
{
    return setValue(owner, zName, bValue);
}

/// Stores the current time as W3C text.
ZEL_API bool setCurrentTime(PropertyOwner owner, const WideString& zName);

/// Stores the current time under the given name and, when that succeeds, adds 1 to "updates".
ZEL_API void markUpdated(PropertyOwner owner, const WideString& zTimeName);

/// Stores a description that is not empty as the container's text for the locale "en-us".
ZEL_API void describe(IContainer& container, const WideString& zDescription);

} // namespace veltrix::platform::data::framework
