#pragma once

#include <veltrix/core/Noncopyable.h>

#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

namespace veltrix::platform::core::io {

/// Owns what `open` answered.
class Descriptor : Noncopyable {
public:
    explicit Descriptor(int nDescriptor = -1) : _nDescriptor(nDescriptor) {}
    Descriptor(Descriptor&& other) noexcept : _nDescriptor(std::exchange(other._nDescriptor, -1)) {}
    Descriptor& operator=(Descriptor&& other) noexcept
    {
        std::swap(_nDescriptor, other._nDescriptor);
        return *this;
    }
    ~Descriptor()
    {
        if (isOpen())
            ::close(_nDescriptor);
    }

    bool isOpen() const { return _nDescriptor >= 0; }
    int get() const { return _nDescriptor; }
    /// For a call that has taken the descriptor over.
    void release() { _nDescriptor = -1; }

private:
    int _nDescriptor;
};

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
