#pragma once

#include "design/package/infrastructure/AssetFace.h"
#include "design/package/infrastructure/Boundary.h"

#include <zel/design/IDesignResource.h>
#include <zel/design/infrastructure/Resource.h>

namespace zel::infrastructure {

using BoundaryResourceBase = AssetFace<Boundary<IDesignResource, Resource>>;

extern template class AssetFace<Boundary<IDesignResource, Resource>>;

/// The object that a client holds for a resource.
class ZEL_API BoundaryResource final : public BoundaryResourceBase {
public:
    using Interface = IDesignResource;
    using Element = Resource;
    using BoundaryResourceBase::BoundaryResourceBase;

    AbstractBoundary* replicate() const override { return new BoundaryResource(package(), handle(), broker()); }

    /// Kept, as a folder's or a segment's is, after the resource is gone.
    WideString name() const override
    {
        const WideString zURI = element().URI();
        return zURI.substr(zURI.rfind(u'/') + 1);
    }
    WideString type() const override { return element().type(); }
    IDataReader* createDataReader(std::size_t nCacheSize = knDefaultCacheSize) override
    {
        return _openElement().createDataReader(nCacheSize);
    }
    IDataReadStream* createDataReadStream(std::size_t nCacheSize = knDefaultCacheSize) override
    {
        return _openElement().createDataReadStream(nCacheSize);
    }
    IDataWriter* createDataWriter() override { return _openElement().createDataWriter(); }
    IDataStream* createDataStream() override { return _openElement().createDataStream(); }
    std::int64_t length() override { return _openElement().length(); }

private:
    /// A part can outlast its package, but what was written to it then would go nowhere.
    Resource& _openElement() const
    {
        requireOpenDriver();
        return _existingElement();
    }

    /// A destroyed resource has lost its part, while a thumbnail that lost its node keeps it.
    Resource& _existingElement() const
    {
        if (!element().part())
            raiseElementGone();
        return element();
    }
};

} // namespace zel::infrastructure
