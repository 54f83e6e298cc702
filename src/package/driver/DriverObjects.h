#pragma once

#include <veltrix/package/infrastructure/v1/Reference.h>
#include <veltrix/package/infrastructure/v1/RenderingMesh.h>
#include <veltrix/package/infrastructure/v1/Scene.h>
#include <veltrix/package/infrastructure/v1/SceneObjects.h>

// The cross-reference and graphics classes of design assets. They are those of platform packages, but for the few
// operations below.
namespace veltrix::platform::package::driver {

namespace gfx = data::type::gfx::v1;
namespace v1 = infrastructure::v1;
namespace xref = data::type::xref::v1;

using Camera1 = v1::Camera;
using Environment1 = v1::Environment;
using Light1 = v1::Light;
using Material1 = v1::Material;
using Mesh1 = v1::Mesh;
using ProceduralGeometry1 = v1::ProceduralGeometry;
using RenderingMesh1 = v1::RenderingMesh;
using RenderingNode1 = v1::RenderingNode;
using RenderingSet1 = v1::RenderingSet;
using SubMesh1 = v1::SubMesh;
using Texture1 = v1::Texture;
using VSet1 = v1::VSet;
using XRefProduct1 = v1::DataObject<xref::IXRefProduct>;
using XRefResolution1 = v1::Resolution;

/// Refuses to create a target that exists, and reports nothing.
class XRef1 final : public v1::Reference {
public:
    using Reference::Reference;

    bool target(SharedPtr<xref::IXRefTarget>& spTarget, const WideString& zTag, bool bCreate) override;
};

/// Has no resolutions.
class XRefTarget1 final : public v1::DataObject<xref::IXRefTarget> {
public:
    using DataObject::DataObject;

    bool createResolution(SharedPtr<xref::IXRefTargetResolution>&, const WideString&, const WideString&) override
    {
        return false;
    }

    bool resolution(SharedPtr<xref::IXRefTargetResolution>&, const WideString&) override { return false; }
};

/// Keeps the entries that `unrelate` leaves empty, can unrelate a node from itself, and never fails `removeNode`.
class Scene1 final : public v1::Scene {
public:
    using Scene::Scene;

    bool unrelate(teRelation eKind, const WideString& zSource, const WideString& zTarget) override;
    bool removeNode(const WideString& zName) override;

private:
    bool _prunesEntries() const override { return false; }
};

} // namespace veltrix::platform::package::driver
