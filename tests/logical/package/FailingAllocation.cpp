// Replaces the global allocation functions of one test program, so that a test can fail the n-th allocation.

#include "FailingAllocation.h"

#include <cstdlib>
#include <new>

namespace zel::test {

thread_local long tnAllocationsBeforeFailure = -1;

} // namespace zel::test

void* operator new(std::size_t nBytes)
{
    if (zel::test::tnAllocationsBeforeFailure >= 0 && zel::test::tnAllocationsBeforeFailure-- == 0)
        throw std::bad_alloc();
    if (void* pMemory = std::malloc(nBytes == 0 ? 1 : nBytes))
        return pMemory;
    throw std::bad_alloc();
}

// The sanitizers' runtime would otherwise serve arrays itself, past the count.
void* operator new[](std::size_t nBytes)
{
    return operator new(nBytes);
}

void operator delete(void* pMemory) noexcept
{
    std::free(pMemory);
}

void operator delete(void* pMemory, std::size_t) noexcept
{
    std::free(pMemory);
}

void operator delete[](void* pMemory) noexcept
{
    std::free(pMemory);
}

void operator delete[](void* pMemory, std::size_t) noexcept
{
    std::free(pMemory);
}
