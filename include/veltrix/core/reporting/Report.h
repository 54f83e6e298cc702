#pragma once

#include <veltrix/core/string/WideString.h>

/// Short ways to the reporting entry.
namespace veltrix::platform::core::report {

ZEL_CORE_API void information(const WideString& zText, int nCode = 0);
ZEL_CORE_API void warning(const WideString& zText, int nCode = 0);
ZEL_CORE_API void error(const WideString& zText, int nCode = 0);
ZEL_CORE_API void exception(const WideString& zText, int nCode = 0);

/// Reports the exception being handled as an error. For a `catch (...)` that has nobody to pass it to.
ZEL_CORE_API void currentException();

} // namespace veltrix::platform::core::report
