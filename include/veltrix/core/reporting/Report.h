#pragma once

#include <veltrix/core/string/WideString.h>

#include <vector>

/// Short ways to the reporting entry.
namespace veltrix::platform::core::report {

ZEL_CORE_API void information(const WideString& zText, int nCode = 0);
ZEL_CORE_API void warning(const WideString& zText, int nCode = 0);
ZEL_CORE_API void error(const WideString& zText, int nCode = 0);
ZEL_CORE_API void exception(const WideString& zText, int nCode = 0);

/// Reports the exception being handled as an error. For a `catch (...)` that has nobody to pass it to.
ZEL_CORE_API void currentException();

/// Holds back the reports that this thread makes while it lives, and makes them in their order when it ends. A section
/// that reports under a lock which is not re-entrant declares one before it takes the lock, so that a receiver that
/// asks for the same thing on this thread finds the lock free. One within another holds nothing itself.
class ZEL_CORE_API Held {
public:
    Held();
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;
    ~Held();

    enum teKind { eInformation, eWarning, eError, eException };
    struct Report {
        teKind eKind;
        WideString zText;
        int nCode;
    };

private:
    std::vector<Report> _reports;
    bool _bHolding;
};

} // namespace veltrix::platform::core::report
