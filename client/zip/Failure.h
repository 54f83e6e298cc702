#pragma once

#include <zel/Types.h>

#include <string>

namespace zel::client {

/// Report and throw an `IOException` of one line that names the package file. A failure is named by the operation
/// that meets it: opening the file, unless another is given.
[[noreturn]] void failToRead(const std::string& zPath, const std::string& zReason);
[[noreturn]] void failToRead(const Message& operation, const std::string& zPath, const std::string& zReason);
[[noreturn]] void failToSave(const std::string& zPath, const std::string& zReason);

/// What `errno` says.
std::string systemError();

} // namespace zel::client
