/*
 * Both receivers install themselves in the shared ReportingEntry when constructed and put the
 * previous receiver back when destroyed, so nested ones must go in reverse order. Reports stores
 * messages under a mutex and answers its queries from a copy; AtReport stores none, runs its
 * action at most once and forwards each message.
 */
#include "support/Reports.h"

namespace zel::test {

using core::reporting::ReportingEntry;

// _pPrevious is declared last, so the mutex and the list already exist when setReceiver lets other
// threads report here.
Reports::Reports() : _pPrevious(ReportingEntry::GetInstance().setReceiver(this)) {}

Reports::~Reports()
{
    ReportingEntry::GetInstance().setReceiver(_pPrevious);
}

testing::AssertionResult Reports::has(teKind eKind, std::string_view zText) const
{
    for (const Report& report : all())
        if (report.eKind == eKind && report.zText.find(zText) != std::string::npos)
            return testing::AssertionSuccess();
    return _failure();
}

testing::AssertionResult Reports::isEmpty() const
{
    return all().empty() ? testing::AssertionSuccess() : _failure();
}

std::vector<Reports::Report> Reports::all() const
{
    // The copy lets callers walk the messages without the lock while other threads add more.
    const Mutex::ScopedLock lock(_mutex);
    return _reports;
}

void Reports::clear()
{
    const Mutex::ScopedLock lock(_mutex);
    _reports.clear();
}

void Reports::_add(teKind eKind, const WideString& zText, int nCode)
{
    const Mutex::ScopedLock lock(_mutex);
    _reports.push_back({eKind, zText.utf8(), nCode});
}

testing::AssertionResult Reports::_failure() const
{
    // Indexed by teKind, so the order must match that enum.
    constexpr const char* kzKinds[] = {"information", "warning", "error", "exception"};
    testing::AssertionResult result = testing::AssertionFailure() << "the reports are:";
    for (const Report& report : all())
        result << "\n  " << kzKinds[report.eKind] << ": " << report.zText;
    return result;
}

AtReport::AtReport(std::string zText, std::function<void()> action)
    : _zText(std::move(zText)), _action(std::move(action)), _pPrevious(ReportingEntry::GetInstance().setReceiver(this))
{}

AtReport::~AtReport()
{
    ReportingEntry::GetInstance().setReceiver(_pPrevious);
}

void AtReport::information(const WideString& zText, int nCode, const void* pData)
{
    _pass(&IReportReceiver::information, zText, nCode, pData);
}

void AtReport::warning(const WideString& zText, int nCode, const void* pData)
{
    _pass(&IReportReceiver::warning, zText, nCode, pData);
}

void AtReport::error(const WideString& zText, int nCode, const void* pData)
{
    _pass(&IReportReceiver::error, zText, nCode, pData);
}

void AtReport::exception(const WideString& zText, int nCode, const void* pData)
{
    _pass(&IReportReceiver::exception, zText, nCode, pData);
}

void AtReport::_pass(Send send, const WideString& zText, int nCode, const void* pData)
{
    // The action runs first, so whatever it reports reaches the previous receiver before this
    // message does.
    _run(zText);
    if (_pPrevious)
        (_pPrevious->*send)(zText, nCode, pData);
}

// A message that the action reports finds it taken.
void AtReport::_run(const WideString& zText)
{
    // The text is tested before the exchange, so a message without it does not use up the single
    // run; of two matching messages at once, one gets false and runs the action.
    if (zText.utf8().find(_zText) != std::string::npos && !_bTaken.exchange(true))
        _action();
}

} // namespace zel::test
