#include <zel/design/infrastructure/FolderAsset.h>
#include <zel/logical/package/Folder.h>
#include <zel/logical/package/Part.h>

namespace zel::infrastructure {

FolderAsset::FolderAsset(const SharedPtr<Part>& spPart) : Asset(spPart), Folder(spPart->shortName()) {}

SharedPtr<logical::package::Folder> FolderAsset::bindAssetsFolder()
{
    SharedPtr<logical::package::Folder> spAssets = logicalFolder();
    if (!spAssets && part() && folder()) {
        spAssets = folder()->findOrCreateFolder(name() + kzAssetsSuffix);
        setLogicalFolder(spAssets);
    }
    return spAssets;
}

} // namespace zel::infrastructure
