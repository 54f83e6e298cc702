#pragma once

#include <cstdint>
#include <limits>
#include <memory>

namespace veltrix::platform::package::infrastructure::v1 {

/// The interfaces of a rendering mesh count in 32 bits; what does not fit gives 0.
constexpr std::uint32_t narrowOrZero(std::uint64_t nValue)
{
    return nValue <= std::numeric_limits<std::uint32_t>::max() ? static_cast<std::uint32_t>(nValue) : 0;
}

/// The memory that a channel or a tessellation hands out after a read.
template <class Unit>
class ReadBlock {
public:
    const Unit* data() const { return _pUnits.get(); }
    void release() { _pUnits.reset(); }

    /// Replaces the block by one that `read(pUnits)` fills, and answers its size in bytes. After a failure there is no
    /// block, so memory that was never filled is never seen.
    template <class Read>
    std::uint32_t fill(std::uint64_t nUnits, Read read)
    {
        release();
        if (nUnits > std::numeric_limits<std::uint32_t>::max() / sizeof(Unit))
            return 0;
        auto pUnits = std::make_unique_for_overwrite<Unit[]>(nUnits);
        if (nUnits != 0 && !read(pUnits.get()))
            return 0;
        _pUnits = std::move(pUnits);
        return static_cast<std::uint32_t>(nUnits * sizeof(Unit));
    }

private:
    std::unique_ptr<Unit[]> _pUnits;
};

} // namespace veltrix::platform::package::infrastructure::v1
