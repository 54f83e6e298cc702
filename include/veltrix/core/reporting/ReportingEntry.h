#pragma once

#include <veltrix/core/string/WideString.h>

namespace veltrix::platform::core::reporting {

/// Takes messages. The code is 0 unless an operation documents another; the library passes no context.
class ZEL_CORE_API IReportReceiver {
public:
    virtual ~IReportReceiver() = default;
    virtual void information(const WideString& zText, int nCode, const void* pContext) = 0;
    /// An operation was declined or adjusted.
    virtual void warning(const WideString& zText, int nCode, const void* pContext) = 0;
    /// An operation failed and says so through its result.
    virtual void error(const WideString& zText, int nCode, const void* pContext) = 0;
    /// The message of an exception that is about to be thrown.
    virtual void exception(const WideString& zText, int nCode, const void* pContext) = 0;
};

/// Where every message of the library goes. Without a receiver they are dropped.
class ZEL_CORE_API IReportingEntry : public IReportReceiver {
public:
    /// Installs a receiver, which stays the caller's, or none, and answers the one before, which gets no further call.
    /// A receiver is called on any thread, one message at a time, and must neither throw nor call into a package.
    virtual IReportReceiver* setReceiver(IReportReceiver* pReceiver) = 0;
};

/// Holds the process's one reporting entry.
class ZEL_CORE_API ReportingEntry {
public:
    static IReportingEntry& GetInstance();
};

} // namespace veltrix::platform::core::reporting
