#include "support/Reports.h"

namespace zel::test {

using core::reporting::ReportingEntry;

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
    constexpr const char* kzKinds[] = {"information", "warning", "error", "exception"};
    testing::AssertionResult result = testing::AssertionFailure() << "the reports are:";
    for (const Report& report : all())
        result << "\n  " << kzKinds[report.eKind] << ": " << report.zText;
    return result;
}

} // namespace zel::test
