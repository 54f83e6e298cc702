#include <veltrix/core/reporting/Report.h>
#include <veltrix/core/reporting/ReportingEntry.h>

#include <exception>

namespace veltrix::platform::core {

using reporting::ReportingEntry;

void report::information(const WideString& zText, int nCode)
{
    ReportingEntry::GetInstance().information(zText, nCode, nullptr);
}

void report::warning(const WideString& zText, int nCode)
{
    ReportingEntry::GetInstance().warning(zText, nCode, nullptr);
}

void report::error(const WideString& zText, int nCode)
{
    ReportingEntry::GetInstance().error(zText, nCode, nullptr);
}

void report::exception(const WideString& zText, int nCode)
{
    ReportingEntry::GetInstance().exception(zText, nCode, nullptr);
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
