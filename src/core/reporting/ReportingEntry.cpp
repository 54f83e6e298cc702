/*
 * Provides the one reporting entry of the process, which forwards each report to the receiver that
 * is set at that moment. Without a receiver, reports are dropped. One mutex guards both the
 * exchange of the receiver and the forwarding.
 */
#include <veltrix/core/reporting/ReportingEntry.h>
#include <veltrix/core/thread/Mutex.h>

#include <utility>

namespace veltrix::platform::core::reporting {
namespace {

using thread::Mutex;

class ForwardingEntry final : public IReportingEntry {
public:
    void information(const WideString& zText, int nCode, const void* pContext) override
    {
        _forward(&IReportReceiver::information, zText, nCode, pContext);
    }

    void warning(const WideString& zText, int nCode, const void* pContext) override
    {
        _forward(&IReportReceiver::warning, zText, nCode, pContext);
    }

    void error(const WideString& zText, int nCode, const void* pContext) override
    {
        _forward(&IReportReceiver::error, zText, nCode, pContext);
    }

    void exception(const WideString& zText, int nCode, const void* pContext) override
    {
        _forward(&IReportReceiver::exception, zText, nCode, pContext);
    }

    // Returns the receiver that was set before, or null, so that the caller can put it back later.
    IReportReceiver* setReceiver(IReportReceiver* pReceiver) override
    {
        const Mutex::ScopedLock lock(_mutex);
        return std::exchange(_pReceiver, pReceiver);
    }

private:
    // The four operations share one signature, so the pointer type of error fits them all.
    void _forward(decltype(&IReportReceiver::error) operation, const WideString& zText, int nCode, const void* pContext)
    {
        // Held during the call as well, so once setReceiver has returned, no other thread is still
        // inside the former receiver.
        const Mutex::ScopedLock lock(_mutex);
        if (_pReceiver)
            (_pReceiver->*operation)(zText, nCode, pContext);
    }

    Mutex _mutex;
    IReportReceiver* _pReceiver ZEL_GUARDED_BY(_mutex) = nullptr;
};

} // namespace

IReportingEntry& ReportingEntry::GetInstance()
{
    // Never destroyed: the destructors of other static objects may still report.
    static auto* const pEntry = new ForwardingEntry;
    return *pEntry;
}

} // namespace veltrix::platform::core::reporting
