/*
 * Reports a broken contract as an error with its kind and expression; a null result reads as void,
 * without quotes.
 */
#include <veltrix/core/reporting/Contract.h>

namespace veltrix::platform::core {

void contract::violated(const char* zKind, const char* zExpression, const char* zResult)
{
    const std::string zReturned = zResult ? '"' + std::string(zResult) + '"' : "void";
    report::error(std::string("Contract ") + zKind + " violated: " + zExpression + ", function __func__ returning " +
                  zReturned);
}

} // namespace veltrix::platform::core
