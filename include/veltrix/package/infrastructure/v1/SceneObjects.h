#pragma once

#include <veltrix/data/type/gfx/v1/SceneObjects.h>
#include <veltrix/package/infrastructure/v1/DataObject.h>

namespace veltrix::platform::package::infrastructure::v1 {

namespace gfx = data::type::gfx::v1;

using Camera = DataObject<gfx::ICamera>;
using Environment = DataObject<gfx::IEnvironment>;
using Material = DataObject<gfx::IMaterial>;
using ProceduralGeometry = DataObject<gfx::IProceduralGeometry>;
using RenderingNode = DataObject<gfx::IRenderingNode>;
using RenderingSet = DataObject<gfx::IRenderingSet>;
using SceneEffect = DataObject<gfx::ISceneEffect>;
using SubMesh = DataObject<gfx::ISubMesh>;
using Texture = DataObject<gfx::ITexture>;
using TextureSource = DataObject<gfx::ITextureSource>;

/// A light, whose type is the field "type".
class ZEL_API Light : public DataObject<gfx::ILight> {
public:
    using DataObject::DataObject;

    bool type(std::uint32_t nType) override;
    std::uint32_t type() const override;
};

} // namespace veltrix::platform::package::infrastructure::v1
