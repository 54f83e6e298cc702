#pragma once

#include <utility>

#include <unistd.h>

namespace zel::client {

/// Owns what `open` answered.
class Descriptor {
public:
    explicit Descriptor(int nDescriptor = -1) : _nDescriptor(nDescriptor) {}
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

private:
    int _nDescriptor;
};

} // namespace zel::client
