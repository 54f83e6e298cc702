#pragma once

#include <veltrix/core/IEnumeration.h>

#include <memory>
#include <type_traits>

namespace veltrix::platform::core {

/// As `each`, for items that are new objects of the caller's: each comes in a `std::unique_ptr`.
template <class Enumeration>
auto eachOwned(Enumeration* pEnumeration)
{
    using Object = std::remove_pointer_t<typename Enumeration::Item>;
    return EnumerationRange<Enumeration, std::unique_ptr<Object>>(pEnumeration);
}

} // namespace veltrix::platform::core

namespace veltrix::platform::vocabulary {
using core::eachOwned;
} // namespace veltrix::platform::vocabulary
