#include <veltrix/core/memory/PooledHeap.h>
#include <veltrix/core/reporting/Contract.h>

#include <cstdlib>

#include <malloc.h>

namespace veltrix::platform::core::memory {
namespace {

constexpr Message kExhausted{"Memory allocation failed", "veltrix::platform::core::memory::PooledObject::operator new",
                             "src/core/memory/PooledHeap", 1};

} // namespace

// The system allocator serves these, without free lists of our own: the pooled objects are 7 of the 125 blocks that
// loading and reading a resource makes, and all that their making and freeing costs is under 1 % of a load. Fewer
// blocks elsewhere pay, not pooling these.
void* PooledHeap::malloc(std::size_t nBytes)
{
    return std::malloc(nBytes);
}

void PooledHeap::free(void* pBlock, std::size_t)
{
    std::free(pBlock);
}

void PooledHeap::compact()
{
    ::malloc_trim(0);
}

void* PooledObject::operator new(std::size_t nBytes)
{
    void* pBlock = PooledHeap::malloc(nBytes);
    if (!pBlock)
        raise<MemoryException>(kExhausted);
    return pBlock;
}

} // namespace veltrix::platform::core::memory
