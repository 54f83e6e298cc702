#include <veltrix/core/reporting/Report.h>
#include <veltrix/core/reporting/ReportingEntry.h>

#include <exception>

namespace veltrix::platform::core {

using reporting::IReportReceiver;
using reporting::ReportingEntry;

namespace {

constexpr void (IReportReceiver::*kKinds[])(const WideString&, int, const void*) = {
    &IReportReceiver::information, &IReportReceiver::warning, &IReportReceiver::error, &IReportReceiver::exception};

/// The reports that the outermost `Held` of this thread holds back; null when none lives.
thread_local std::vector<report::Held::Report>* tpHeld = nullptr;

void send(int nKind, const WideString& zText, int nCode)
{
    if (tpHeld) {
        tpHeld->push_back({nKind, zText, nCode});
        return;
    }
    // Taken out of the table first: g++ with the sanitizers reads an index it never set where the call indexes it.
    const auto pKind = kKinds[nKind];
    (ReportingEntry::GetInstance().*pKind)(zText, nCode, nullptr);
}

} // namespace

void report::information(const WideString& zText, int nCode)
{
    send(0, zText, nCode);
}

void report::warning(const WideString& zText, int nCode)
{
    send(1, zText, nCode);
}

void report::error(const WideString& zText, int nCode)
{
    send(2, zText, nCode);
}

void report::exception(const WideString& zText, int nCode)
{
    send(3, zText, nCode);
}

report::Held::Held() : _bHolding(tpHeld == nullptr)
{
    if (_bHolding)
        tpHeld = &_reports;
}

report::Held::~Held()
{
    if (!_bHolding)
        return;
    tpHeld = nullptr;
    for (const Report& held : _reports)
        send(held.nKind, held.zText, held.nCode);
}

void report::currentException()
{
    try {
        throw;
    } catch (const std::exception& failure) {
        error(failure.what());
    } catch (...) {
        error(u"Unknown exception");
    }
}

} // namespace veltrix::platform::core
