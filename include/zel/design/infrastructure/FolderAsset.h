#pragma once

#include <zel/design/infrastructure/Asset.h>
#include <zel/design/infrastructure/Folder.h>

namespace zel::infrastructure {

/// An asset that is also a folder: a component or a segment. Its contents lie in a logical folder beside its part.
class ZEL_API FolderAsset : public Asset, public Folder {
public:
    /// What that folder's name adds to the part's.
    static constexpr const char16_t* kzAssetsSuffix = u".assets";

    /// The part's short name, also after the asset was destroyed.
    WideString name() const override { return Folder::name(); }

    /// Answers `logicalFolder`, which it first finds or makes when none is set. Empty for a destroyed asset.
    SharedPtr<logical::package::Folder> bindAssetsFolder();

protected:
    explicit FolderAsset(const SharedPtr<Part>& spPart);
};

} // namespace zel::infrastructure
