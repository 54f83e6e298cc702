/*
 * Holds one file descriptor and closes it on destruction; a negative value means there is none,
 * and moving hands the duty to close to the new owner.
 */
#pragma once

#include <veltrix/core/Noncopyable.h>

#include <utility>

#include <unistd.h>

namespace veltrix::platform::core::io {

/// Owns what `open` answered.
class Descriptor : Noncopyable {
public:
    explicit Descriptor(int nDescriptor = -1) : _nDescriptor(nDescriptor) {}
    Descriptor(Descriptor&& other) noexcept : _nDescriptor(std::exchange(other._nDescriptor, -1)) {}
    // Swaps, so the descriptor held here before is closed when `other` is destroyed.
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

} // namespace veltrix::platform::core::io
