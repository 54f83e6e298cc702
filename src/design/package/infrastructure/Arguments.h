#pragma once

#include "design/package/infrastructure/AbstractBoundary.h"
#include "design/utility/TextArguments.h"

// The one way from a public interface to the library's object behind it, and the checks of what a client hands to an
// operation. A soft check reports the violated precondition and answers false or null, so that the operation returns
// its neutral value `zResult` ("0", "false", or null for nothing); a hard check raises the caller's own message. The
// checks of text arguments, which the utilities below the boundaries take as well, are in TextArguments.h.
namespace zel::infrastructure {

/// The library's object behind an interface: a boundary, a `Target` that derives from one, or the `DesignPackage`. Null
/// for null and for an object of another library.
template <class Target = AbstractBoundary, class Interface>
Target* boundaryOf(Interface* pInterface)
{
    return dynamic_cast<Target*>(pInterface);
}

/// For an object that the library made itself. Throws `std::bad_cast` for any other.
template <class Target = AbstractBoundary, class Interface>
Target& boundaryOf(Interface& object)
{
    return dynamic_cast<Target&>(object);
}

/// Whether the client gave the argument. Reports `zExpression` when not.
inline bool isGiven(const void* pArgument, const char* zExpression, const char* zResult = nullptr)
{
    return contract::precondition(pArgument != nullptr, zExpression, zResult);
}

/// Whether a part or folder of a file can carry the name: one level of a path, and no U+0000, which a stored name
/// cannot hold.
bool isPartName(const WideString& zName);

/// The name between double quotes, with each code unit below U+0020 spelled as `\uXXXX`, so that a message keeps all
/// of it.
WideString quoted(const WideString& zName);

/// Raises "Not a valid name: " and the quoted name as an `InvalidParameterException`, from the function of
/// `operation`, for a name that no part or folder can carry.
void requirePartName(const WideString& zName, const Message& operation);

/// `boundaryOf`, null after reporting `zExpression` when there is none.
template <class Target = AbstractBoundary, class Interface>
Target* givenBoundary(Interface* pInterface, const char* zExpression, const char* zResult = nullptr)
{
    Target* pBoundary = boundaryOf<Target>(pInterface);
    return isGiven(pBoundary, zExpression, zResult) ? pBoundary : nullptr;
}

/// Whether an argument that may be null, as one that takes something away, is null or the library's own object. Reports
/// `zExpression` for an object of another library, which must not count as null.
template <class Target = AbstractBoundary, class Interface>
bool isNullOrOwn(Interface* pInterface, const char* zExpression)
{
    return contract::precondition(pInterface == nullptr || boundaryOf<Target>(pInterface) != nullptr, zExpression);
}

/// `boundaryOf`. Raises the refusal as a `Kind` when there is none.
template <class Kind, class Target = AbstractBoundary, class Interface>
Target& requireBoundary(Interface* pInterface, const Message& refusal)
{
    Target* pBoundary = boundaryOf<Target>(pInterface);
    if (pBoundary == nullptr)
        raise<Kind>(refusal);
    return *pBoundary;
}

} // namespace zel::infrastructure
