/*
 * Wraps the channels of a vertex set in objects that read, write and resize through an array
 * binding. The constructor binds the channels already stored and `add` binds one more, in index
 * order, so a position in the list is also the channel's index in the set. What `read` fetches
 * stays in a block owned by the channel, which `data` exposes and `release` gives up. Where there
 * is no channel, callers get a shared null channel.
 */
#include "package/infrastructure/v1/ChannelList.h"

#include "package/infrastructure/v1/ReadBlock.h"
#include "package/infrastructure/v1/StoredValue.h"

#include <veltrix/package/framework/Bindings.h>

#include <optional>
#include <string>

namespace veltrix::platform::package::infrastructure::v1 {
namespace {

using Channel = ChannelList::Channel;

class ChannelImpl final : public Channel {
public:
    /// A stored channel reports what it holds that does not fit its format.
    ChannelImpl(data::IPrimitive& primitive, data::IDriver& driver, bool bStored)
        : ChannelImpl(primitive, driver,
                      bStored ? std::optional<StoredValue>(std::in_place, primitive, driver.uriResolver())
                              : std::nullopt)
    {}

    bool isNull() const override { return false; }
    std::uint32_t count() const override { return narrowOrZero(_binding.count()); }
    void release() override { _block.release(); }
    const void* data() const override { return _block.data(); }

    std::uint32_t read(std::uint32_t nFirst, std::uint32_t nCount) override
    {
        const std::uint32_t nTotal = count();
        if (nFirst > nTotal)
            return 0;
        // A count of 0 asks for everything from `nFirst` on, and a larger one is cut to what is
        // left: of 10 elements, a read of 5 from position 8 gives 2. The check above keeps the
        // subtraction from wrapping.
        if (nCount == 0 || nCount > nTotal - nFirst)
            nCount = nTotal - nFirst;
        return _block.fill(std::uint64_t{nCount} * _binding.elementSize(),
                           [&](std::byte* pBytes) { return _binding.read(pBytes, nFirst, nCount); });
    }

    bool write(const void* pData, std::uint32_t nFirst, std::uint32_t nCount) override
    {
        // The sum is made in 64 bits. In 32 bits, 4294967295 + 1 would wrap to 0, which
        // `_isCountable` accepts.
        return _isCountable(std::uint64_t{nFirst} + nCount) && _binding.write(pData, nFirst, nCount);
    }

    bool resize(std::uint32_t nCount) override { return _isCountable(nCount) && _binding.resize(nCount); }

private:
    /// The stored value is found before the binding, which creates a missing part.
    ChannelImpl(data::IPrimitive& primitive, data::IDriver& driver, const std::optional<StoredValue>& stored)
        : _binding(primitive, driver.schemaLocator(), driver.uriResolver())
    {
        if (!stored)
            return;
        // At most one problem is reported, and the order matters: `isWhole` is asked only once the
        // part exists and its elements have a size.
        if (stored->isMissing())
            stored->reportBytes("The part of a mesh channel is missing");
        else if (_binding.elementSize() == 0)
            stored->reportDescription("A mesh channel has a format that no schema has, \"" + primitive.format() + "\"");
        else if (!_binding.isWhole())
            stored->reportBytes("A mesh channel is cut inside a record");
    }

    /// Whether `read` could tell the size of that many elements.
    bool _isCountable(std::uint64_t nElements) const
    {
        // With elements of 16 bytes, 268435456 of them take 4294967296 bytes, one more than 32
        // bits can hold, so they are refused. An element size of 0 is refused too, unless no
        // elements are asked for.
        return nElements == 0 || narrowOrZero(std::uint64_t{narrowOrZero(nElements)} * _binding.elementSize()) != 0;
    }

    data::framework::ArrayBinding _binding;
    ReadBlock<std::byte> _block;
};

class NullChannel final : public Channel {
public:
    bool isNull() const override { return true; }
    std::uint32_t count() const override { return 0; }
    void release() override {}
    const void* data() const override { return nullptr; }
    std::uint32_t read(std::uint32_t, std::uint32_t) override { return 0; }
    bool write(const void*, std::uint32_t, std::uint32_t) override { return false; }
    bool resize(std::uint32_t) override { return false; }
};

Channel* placeholder()
{
    // One object can serve all callers because it keeps no state.
    static NullChannel channel;
    return &channel;
}

} // namespace

ChannelList::ChannelList(SharedPtr<gfx::IVertexSet> spVertexSet) : _spVertexSet(std::move(spVertexSet))
{
    while (_spVertexSet && count() < _spVertexSet->channelCount())
        _bindNext(true);
}

Channel* ChannelList::at(std::uint32_t nPosition) const
{
    return nPosition < count() ? _channels[nPosition].get() : placeholder();
}

Channel* ChannelList::add(const WideString& zFormat, const WideString& zLink)
{
    // The count before binding is the new channel's index, so the third channel is named "channel
    // #2".
    if (!_spVertexSet || !_spVertexSet->addChannel("channel #" + std::to_string(count()), zFormat, zLink))
        return placeholder();
    Channel& channel = _bindNext(false);
    channel.resize(0);
    return &channel;
}

Channel& ChannelList::_bindNext(bool bStored)
{
    // The argument is evaluated before the vector grows, so `count()` is still the index of the
    // channel being bound. Channels are held by pointer, so those handed out earlier stay valid
    // when the vector reallocates.
    return *_channels.emplace_back(
        std::make_unique<ChannelImpl>(*_spVertexSet->channel(count()), *_spVertexSet->typeInfo()->driver(), bStored));
}

} // namespace veltrix::platform::package::infrastructure::v1
