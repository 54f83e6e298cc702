#pragma once

#include <veltrix/core/io/Descriptor.h>

#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

namespace veltrix::platform::core::io {

/// Steps through directories by descriptor, so that a link or a renamed directory on the way leads nowhere else.
namespace directory {

/// The directory of that name in the parent, not through a link; closed when it is none.
Descriptor open(int nParent, const char* zName);
/// Whether it is a directory of this process's user that nobody else may enter, list or change.
bool isPrivate(int nDirectory);
/// The names in the directory, without "." and "..".
std::vector<std::string> names(int nDirectory);
/// Removes a file, a link or a whole directory from the parent, following no link. True when nothing is left of it.
bool remove(int nParent, const char* zName);
/// Removes everything in the directory.
bool empty(int nDirectory);

} // namespace directory
} // namespace veltrix::platform::core::io
