#pragma once

#include <veltrix/core/reporting/Exception.h>
#include <veltrix/core/reporting/Report.h>

namespace veltrix::platform::core {

/// A failure's text with the function, path and line that clients match in their logs.
/// They are stable identifiers, not positions in today's sources.
struct Message {
    const char* zText;
    const char* zFunction;
    const char* zPath;
    unsigned nLine;
};

/// Reports the message, followed by `zDetail`, and throws it as a `Kind`.
template <class Kind>
[[noreturn, gnu::cold, gnu::noinline]] void raise(const Message& message, const WideString& zDetail = {})
{
    const WideString zText = WideString(message.zText) + zDetail;
    report::exception(zText);
    throw Kind(zText, message.zFunction, message.zPath, message.nLine);
}

/// Soft checks. Each answers its condition, and when that is false reports the error
///     Contract Precondition violated: <zExpression>, function __func__ returning "<zResult>"
/// or, without a result, "... returning void". The caller then returns that neutral value.
namespace contract {

[[gnu::cold]] ZEL_CORE_API void violated(const char* zKind, const char* zExpression, const char* zResult);

inline bool check(const char* zKind, bool bHolds, const char* zExpression, const char* zResult)
{
    if (!bHolds)
        violated(zKind, zExpression, zResult);
    return bHolds;
}

inline bool precondition(bool bHolds, const char* zExpression, const char* zResult = nullptr)
{
    return check("Precondition", bHolds, zExpression, zResult);
}

inline bool invariant(bool bHolds, const char* zExpression, const char* zResult = nullptr)
{
    return check("Invariant", bHolds, zExpression, zResult);
}

inline bool sideEffect(bool bHolds, const char* zExpression, const char* zResult = nullptr)
{
    return check("SideEffect", bHolds, zExpression, zResult);
}

} // namespace contract
} // namespace veltrix::platform::core
