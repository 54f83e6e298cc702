#pragma once

#include <zel/Types.h>

// The checks of text arguments, as the argument checks of Arguments.h do them: a soft check reports the violated
// precondition and answers false, so that the operation returns its neutral value `zResult`; a hard check raises the
// caller's own message.
namespace zel::infrastructure {

/// What the soft checks of text arguments that several operations take report.
inline constexpr const char* kzNameGiven = "!spzName.isEmpty()";
inline constexpr const char* kzTypeGiven = "!spzType.isEmpty()";
inline constexpr const char* kzRelTypeGiven = "!spzRelType.isEmpty()";
/// The same as the operations that add a relationship, or find the component that one leads to, spell it.
inline constexpr const char* kzTypeToAdd = "!spzRelType .isEmpty()";
inline constexpr const char* kzTagGiven = "zTag != 0";
inline constexpr const char* kzComponentNameGiven = "!spzName .isEmpty()";
inline constexpr const char* kzClassGiven = "!spzClass.isEmpty()";

/// Whether the client gave a text that is not empty. Reports `zExpression` when not.
inline bool isGivenText(const WideString& zText, const char* zExpression, const char* zResult = nullptr)
{
    return contract::precondition(!zText.isEmpty(), zExpression, zResult);
}

/// Whether the client gave a text, which may be empty. Reports `zExpression` for a null one.
inline bool isNotNullText(const WideString& zText, const char* zExpression, const char* zResult = nullptr)
{
    return contract::precondition(!zText.isNull(), zExpression, zResult);
}

/// Raises the refusal as a `Kind` for an empty text.
template <class Kind>
void requireText(const WideString& zText, const Message& refusal)
{
    if (zText.isEmpty())
        raise<Kind>(refusal);
}

} // namespace zel::infrastructure
