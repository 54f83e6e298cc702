#pragma once

#include <veltrix/package/infrastructure/v1/RenderingMesh.h>

#include <memory>
#include <vector>

namespace veltrix::platform::package::infrastructure::v1 {

/// The channel objects over one vertex set, for a rendering mesh or an attribute set.
/// Without a vertex set it stays empty. It never hands out null. The channels that it finds report, by the name of
/// their part, what they hold that does not fit their format.
class ChannelList {
public:
    using Channel = gfx::IRenderingMesh::Channel;

    explicit ChannelList(SharedPtr<gfx::IVertexSet> spVertexSet);

    std::uint32_t count() const { return static_cast<std::uint32_t>(_channels.size()); }
    Channel* at(std::uint32_t nPosition) const;
    Channel* add(const WideString& zFormat, const WideString& zLink);

private:
    /// A channel that was stored before it is bound reports damage.
    Channel& _bindNext(bool bStored);

    SharedPtr<gfx::IVertexSet> _spVertexSet;
    std::vector<std::unique_ptr<Channel>> _channels;
};

} // namespace veltrix::platform::package::infrastructure::v1
