// Shows the library's warnings and errors on standard error for as long as it lives.

#pragma once

#include <veltrix/core/reporting/ReportingEntry.h>

#include <iostream>

/// What the library declines, adjusts or leaves out it tells the reporting entry, not the caller.
class Console final : veltrix::platform::core::reporting::IReportReceiver {
public:
    using WideString = veltrix::platform::core::string::WideString;

    Console() { veltrix::platform::core::reporting::ReportingEntry::GetInstance().setReceiver(this); }
    ~Console() override { veltrix::platform::core::reporting::ReportingEntry::GetInstance().setReceiver(nullptr); }

private:
    void information(const WideString&, int, const void*) override {}
    void warning(const WideString& zText, int, const void*) override { std::cerr << "warning: " << zText << '\n'; }
    void error(const WideString& zText, int, const void*) override { std::cerr << "error: " << zText << '\n'; }
    void exception(const WideString&, int, const void*) override {}
};
