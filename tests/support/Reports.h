#pragma once

#include <veltrix/core/reporting/ReportingEntry.h>
#include <veltrix/core/thread/Mutex.h>
#include <zel/Types.h>

#include <atomic>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace zel::test {

/// Collects the library's messages for its lifetime.
class Reports : private core::reporting::IReportReceiver {
public:
    enum teKind { eInformation, eWarning, eError, eException };

    struct Report {
        teKind eKind;
        std::string zText;
        int nCode;
    };

    Reports();
    ~Reports() override;

    /// Whether a message of that kind holds the text; a failure lists what came instead.
    testing::AssertionResult has(teKind eKind, std::string_view zText) const;
    testing::AssertionResult isEmpty() const;
    std::vector<Report> all() const;
    void clear();

private:
    void information(const WideString& zText, int nCode, const void*) override { _add(eInformation, zText, nCode); }
    void warning(const WideString& zText, int nCode, const void*) override { _add(eWarning, zText, nCode); }
    void error(const WideString& zText, int nCode, const void*) override { _add(eError, zText, nCode); }
    void exception(const WideString& zText, int nCode, const void*) override { _add(eException, zText, nCode); }

    void _add(teKind eKind, const WideString& zText, int nCode);
    testing::AssertionResult _failure() const;

    mutable Mutex _mutex;
    std::vector<Report> _reports;
    IReportReceiver* _pPrevious;
};

/// Runs an action on the thread that reports a message holding the text, the first time that one comes, while the
/// message waits; every message then goes on to the receiver that was there before.
class AtReport final : private core::reporting::IReportReceiver {
public:
    AtReport(std::string zText, std::function<void()> action);
    ~AtReport() override;

private:
    void information(const WideString& zText, int nCode, const void* pData) override;
    void warning(const WideString& zText, int nCode, const void* pData) override;
    void error(const WideString& zText, int nCode, const void* pData) override;
    void exception(const WideString& zText, int nCode, const void* pData) override;

    using Send = void (IReportReceiver::*)(const WideString&, int, const void*);
    /// Runs the action if the message is its own, then passes the message on as it came.
    void _pass(Send send, const WideString& zText, int nCode, const void* pData);
    void _run(const WideString& zText);

    const std::string _zText;
    const std::function<void()> _action;
    std::atomic<bool> _bTaken = false;
    IReportReceiver* const _pPrevious;
};

/// Whether `action` throws a `Kind` whose message holds the text.
template <class Kind, class Action>
testing::AssertionResult throws(Action&& action, std::string_view zText = {})
{
    try {
        action();
    } catch (const Kind& failure) {
        if (std::string_view(failure.what()).find(zText) != std::string_view::npos)
            return testing::AssertionSuccess();
        return testing::AssertionFailure() << "the message is: " << failure.what();
    }
    return testing::AssertionFailure() << "nothing was thrown";
}

} // namespace zel::test
