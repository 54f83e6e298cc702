#pragma once

#include <veltrix/core/Export.h>

namespace veltrix::platform::core {

/// Base of the classes whose objects have an identity, and so are neither copied nor moved.
class ZEL_CORE_API Noncopyable {
public:
    Noncopyable(const Noncopyable&) = delete;
    Noncopyable& operator=(const Noncopyable&) = delete;

protected:
    Noncopyable() = default;
    ~Noncopyable() = default;
};

} // namespace veltrix::platform::core
