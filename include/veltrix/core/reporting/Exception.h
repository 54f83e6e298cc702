#pragma once

#include <veltrix/core/string/WideString.h>

#include <stdexcept>

namespace veltrix::platform::core {

/// Base of all that the library throws. `what` is the message in UTF-8.
/// Function, path and line identify the failure in logs and stay the same from release to release.
class ZEL_CORE_API Exception : public std::runtime_error {
public:
    /// The function and path texts are not copied.
    Exception(const WideString& zMessage, const char* zFunction, const char* zPath, unsigned nLine)
        : std::runtime_error(zMessage.utf8()), _zFunction(zFunction), _zPath(zPath), _nLine(nLine)
    {}

    WideString message() const { return what(); }
    std::string_view function() const { return _zFunction; }
    std::string_view path() const { return _zPath; }
    unsigned line() const { return _nLine; }

private:
    const char* _zFunction;
    const char* _zPath;
    unsigned _nLine;
};

/// A promise between an operation and its caller was broken.
class ZEL_CORE_API ContractException : public Exception {
public:
    using Exception::Exception;
};

/// What an operation needs of its caller does not hold.
class ZEL_CORE_API PreconditionException : public ContractException {
public:
    using ContractException::ContractException;
};

/// An operation could not bring about what it promises.
class ZEL_CORE_API PostconditionException : public ContractException {
public:
    using ContractException::ContractException;
};

/// What should always hold of an object does not.
class ZEL_CORE_API InvariantException : public ContractException {
public:
    using ContractException::ContractException;
};

/// A step that an operation relies on failed.
class ZEL_CORE_API SideEffectException : public ContractException {
public:
    using ContractException::ContractException;
};

/// Something to be created exists already, or the state found is inconsistent.
class ZEL_CORE_API IllegalStateException : public Exception {
public:
    using Exception::Exception;
};

/// An argument is not acceptable.
class ZEL_CORE_API InvalidParameterException : public Exception {
public:
    using Exception::Exception;
};

/// A file, or what it holds, could not be read or written.
class ZEL_CORE_API IOException : public Exception {
public:
    using Exception::Exception;
};

/// Memory is exhausted.
class ZEL_CORE_API MemoryException : public Exception {
public:
    using Exception::Exception;
};

/// The operation is not offered, or no service is registered for it.
class ZEL_CORE_API NotImplementedException : public Exception {
public:
    using Exception::Exception;
};

/// Another operation holds the element in a state that does not permit this one.
class ZEL_CORE_API ThreadException : public Exception {
public:
    using Exception::Exception;
};

} // namespace veltrix::platform::core
