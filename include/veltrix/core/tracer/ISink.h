#pragma once

#include <veltrix/core/Export.h>
#include <veltrix/core/string/WideString.h>

namespace veltrix::platform::core::tracer {

/// Receives the diagnostics of one piece of work, such as reading a document, on the thread that does the work.
class ZEL_CORE_API ISink {
public:
    virtual ~ISink() = default;

    virtual void trace(const WideString& zMessage) = 0;

protected:
    ISink() = default;
};

} // namespace veltrix::platform::core::tracer
