#pragma once

#include <veltrix/core/Export.h>

#include <cstddef>

namespace veltrix::platform::core::memory {

/// The heap of the library's objects. Safe on any thread.
class ZEL_CORE_API PooledHeap {
public:
    /// Null when memory is exhausted.
    static void* malloc(std::size_t nBytes);
    /// Takes the size that `malloc` was given.
    static void free(void* pBlock, std::size_t nBytes);
    /// Gives free blocks back to the system.
    static void compact();
};

/// Base of the classes whose objects come from the pooled heap. Exhaustion is a `MemoryException`.
class ZEL_CORE_API PooledObject {
public:
    static void* operator new(std::size_t nBytes);
    static void operator delete(void* pBlock, std::size_t nBytes) { PooledHeap::free(pBlock, nBytes); }
};

} // namespace veltrix::platform::core::memory
