#pragma once

#include <veltrix/data/type/gfx/v1/IScene.h>
#include <veltrix/package/infrastructure/v1/DataObject.h>

#include <array>

namespace veltrix::platform::package::infrastructure::v1 {

namespace gfx = data::type::gfx::v1;

/// A scene. The relation from a to b is the container graph/<table of its kind>/a/b.
class ZEL_API Scene : public DataObject<gfx::IScene> {
public:
    /// Creates whatever the container lacks of the graph and the three typed children.
    Scene(data::IDriver& driver, SharedPtr<data::IContainer> spContainer, unsigned nVersion, bool bCreated);

    SharedPtr<gfx::IRenderingSet> objects() override { return _spObjects; }
    SharedPtr<gfx::IRenderingMesh> geometry() override { return _spGeometry; }
    SharedPtr<data::type::xref::v1::IXRef> xref() override { return _spXRef; }

    SharedPtr<data::IContainer> relation(teRelation eKind, const WideString& zSource,
                                         const WideString& zTarget) override;
    SharedPtr<data::IContainer> related(teRelation eKind, const WideString& zSource) override;
    SharedPtr<data::IContainer> relate(teRelation eKind, const WideString& zSource, const WideString& zTarget) override;
    bool unrelateAll(teRelation eKind, const WideString& zSource) override;
    bool unrelate(teRelation eKind, const WideString& zSource, const WideString& zTarget) override;
    bool removeNode(const WideString& zName) override;

protected:
    /// Removes one container of the graph, unless it is a back link that a relation still needs.
    bool _erase(teRelation eKind, const WideString& zSource, const WideString& zTarget);
    void _eraseBackLink(teRelation eKind, const WideString& zSource, const WideString& zTarget);

private:
    /// Whether an entry goes with its last relation.
    virtual bool _prunesEntries() const { return true; }

    data::IContainer* _table(teRelation eKind) const;
    bool _areJoined(const WideString& zSource, const WideString& zTarget);

    SharedPtr<gfx::IRenderingSet> _spObjects;
    SharedPtr<gfx::IRenderingMesh> _spGeometry;
    SharedPtr<data::type::xref::v1::IXRef> _spXRef;
    std::array<SharedPtr<data::IContainer>, 4> _tables;
};

} // namespace veltrix::platform::package::infrastructure::v1
