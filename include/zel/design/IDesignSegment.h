#pragma once

#include <zel/design/IDesignAsset.h>
#include <zel/design/IDesignFolder.h>
#include <zel/logical/RelationshipTypes.h>

namespace zel {

/// A piece of a component that is both an asset and a folder. Segments nest.
class ZEL_API IDesignSegment : public IDesignAsset, public IDesignFolder {
public:
    static constexpr const char16_t* kzElement = word::kzSegment;
    static constexpr const char16_t* kzElementVersion = word::kzVersion;
    static constexpr const char16_t* kzRefinement = word::kzDesign;

    /// The same object as a segment; null for any other asset.
    ZEL_NODISCARD static IDesignSegment* Cast(IDesignAsset* pIAsset) { return dynamic_cast<IDesignSegment*>(pIAsset); }

protected:
    IDesignSegment() = default;
};

} // namespace zel
