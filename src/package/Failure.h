#pragma once

#include <veltrix/core/Core.h>

namespace veltrix::platform::package {

/// The codes that the platform layer's errors carry, where they carry one.
enum teErrorCode : int {
    eNoCode = 0,
    eNotOpenForWriting = 56,
    eCannotBind = 57,
    eNotLoaded = 58,
    eNoLocator = 59,
    ePhysicalFailure = 61
};

/// Reports an error and answers false.
inline bool fail(const WideString& zText, teErrorCode eCode = eNoCode)
{
    report::error(zText, eCode);
    return false;
}

/// Reports a warning and answers false.
inline bool decline(const WideString& zText)
{
    report::warning(zText);
    return false;
}

/// Runs a step that reaches a part's bytes. What the layers below throw is reported and counts as false.
template <class Step>
bool attempt(Step&& step)
{
    try {
        return step();
    } catch (const Exception&) {
        report::currentException();
        return false;
    }
}

} // namespace veltrix::platform::package
