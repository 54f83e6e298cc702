/*
 * Passes reports of four kinds to the shared reporting entry through send, unless the thread is
 * holding them back. While a Held lives, send only stores copies, and the destructor of the
 * outermost one delivers them in the order they were made.
 */
#include <veltrix/core/reporting/Report.h>
#include <veltrix/core/reporting/ReportingEntry.h>

#include <exception>

namespace veltrix::platform::core {

using reporting::IReportReceiver;
using reporting::ReportingEntry;

namespace {

/// The reports that the outermost `Held` of this thread holds back; null when none lives.
thread_local std::vector<report::Held::Report>* tpHeld = nullptr;

void send(report::Held::teKind eKind, const WideString& zText, int nCode)
{
    if (tpHeld) {
        tpHeld->push_back({eKind, zText, nCode});
        return;
    }
    IReportReceiver& entry = ReportingEntry::GetInstance();
    switch (eKind) {
    case report::Held::eInformation:
        return entry.information(zText, nCode, nullptr);
    case report::Held::eWarning:
        return entry.warning(zText, nCode, nullptr);
    case report::Held::eError:
        return entry.error(zText, nCode, nullptr);
    case report::Held::eException:
        return entry.exception(zText, nCode, nullptr);
    }
}

} // namespace

void report::information(const WideString& zText, int nCode)
{
    send(Held::eInformation, zText, nCode);
}

void report::warning(const WideString& zText, int nCode)
{
    send(Held::eWarning, zText, nCode);
}

void report::error(const WideString& zText, int nCode)
{
    send(Held::eError, zText, nCode);
}

void report::exception(const WideString& zText, int nCode)
{
    send(Held::eException, zText, nCode);
}

// A nested Held finds the pointer set and holds nothing itself, so its reports wait for the
// outermost one.
report::Held::Held() : _bHolding(tpHeld == nullptr)
{
    if (_bHolding)
        tpHeld = &_reports;
}

report::Held::~Held()
{
    if (!_bHolding)
        return;
    // Cleared before the loop, or send would append to the very list that is being walked.
    tpHeld = nullptr;
    for (const Report& held : _reports)
        send(held.eKind, held.zText, held.nCode);
}

void report::currentException()
{
    try {
        // Needs an exception that is being handled, so call this from a catch block; without one,
        // the rethrow terminates the program.
        throw;
    } catch (const std::exception& failure) {
        error(failure.what());
    } catch (...) {
        error(u"Unknown exception");
    }
}

} // namespace veltrix::platform::core
