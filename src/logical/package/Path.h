#pragma once

#include <zel/Types.h>

/// Part names and folder paths: absolute, and without a trailing "/" except for the root's.
namespace zel::logical::package::path {

inline constexpr std::u16string_view kzRoot = u"/";

/// The path of the folder that holds the name; empty for the root and for a text without "/".
std::u16string_view parent(std::u16string_view zPath);

/// What follows the last "/"; empty for a text without one.
std::u16string_view shortName(std::u16string_view zPath);

/// Reports that nothing can be made under that name.
void reportInvalid(const WideString& zName);

} // namespace zel::logical::package::path
