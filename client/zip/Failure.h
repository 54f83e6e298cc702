#pragma once

#include <string>

namespace zel::client {

/// Report and throw an `IOException` of one line that names the package file.
[[noreturn]] void failToRead(const std::string& zPath, const std::string& zReason);
[[noreturn]] void failToSave(const std::string& zPath, const std::string& zReason);

/// What `errno` says.
std::string systemError();

} // namespace zel::client
