#pragma once

#include <zel/design/IDesignAsset.h>
#include <zel/design/IDesignFolder.h>
#include <zel/logical/RelationshipTypes.h>

namespace zel {

/// A top-level asset of a package, known by its name and class, and the folder of all that belongs to it.
class ZEL_API IDesignComponent : public IDesignAsset, public IDesignFolder {
public:
    static constexpr const char16_t* kzElement = word::kzComponent;
    static constexpr const char16_t* kzElementVersion = word::kzVersion;
    static constexpr const char16_t* kzRefinement = word::kzDesign;

    /// The same object as a component; null for any other asset.
    ZEL_NODISCARD static IDesignComponent* Cast(IDesignAsset* pIAsset)
    {
        return dynamic_cast<IDesignComponent*>(pIAsset);
    }

    WideString name() const override = 0;
    virtual WideString className() const = 0;

protected:
    IDesignComponent() = default;
};

} // namespace zel
