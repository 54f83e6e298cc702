#pragma once

#include <veltrix/data/type/gfx/v1/IRenderingMesh.h>
#include <veltrix/package/infrastructure/v1/Mesh.h>

#include <memory>
#include <vector>

namespace veltrix::platform::package::infrastructure::v1 {

class ChannelList;

/// A mesh seen for rendering: its first vertex set holds the channels and the tessellations, and the vertex set named
/// after a tessellation holds that tessellation's attributes. The channels and tessellations that it finds report, by
/// the name of their part, what they hold that does not fit their format or degree; what fits stays readable.
class ZEL_API RenderingMesh : public DataObject<gfx::IRenderingMesh> {
public:
    RenderingMesh(data::IDriver& driver, SharedPtr<data::IContainer> spContainer, unsigned nVersion, bool bCreated);
    ~RenderingMesh() override;

    std::uint32_t channelCount() const override;
    std::uint32_t tessellationCount() const override;
    Channel* channel(std::uint32_t nPosition) override;
    Tessellation* tessellation(std::uint32_t nPosition) override;
    Tessellation* addTessellation(std::uint32_t nDegree, const WideString& zName, const WideString& zLink) override;
    Channel* addChannel(const WideString& zFormat, const WideString& zLink) override;

private:
    /// A tessellation that was stored before it is bound reports damage.
    Tessellation& _bindTessellation(std::uint32_t nArray, bool bStored);

    SharedPtr<gfx::IMesh> _spMesh;
    SharedPtr<gfx::IVertexSet> _spGeometry; ///< Empty when the stored mesh leaves no room for one.
    std::unique_ptr<ChannelList> _pChannels;
    std::vector<std::unique_ptr<Tessellation>> _tessellations;
};

} // namespace veltrix::platform::package::infrastructure::v1
