#include <veltrix/core/reporting/Contract.h>
#include <veltrix/core/reporting/ReportingEntry.h>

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

void contract::violated(const char* zKind, const char* zExpression, const char* zResult)
{
    const std::string zReturned = zResult ? '"' + std::string(zResult) + '"' : "void";
    report::error(std::string("Contract ") + zKind + " violated: " + zExpression + ", function __func__ returning " +
                  zReturned);
}

} // namespace veltrix::platform::core
