#include "design/package/services/infrastructure/FolderContents.h"

#include "design/package/infrastructure/Arguments.h"
#include "design/package/infrastructure/StoredContents.h"
#include "design/package/services/infrastructure/EnclosingContents.h"

#include <zel/logical/package/Folder.h>

namespace zel::infrastructure {
namespace {

constexpr Message kNoFolder{"This folder no longer exists.", "zel::infrastructure::FolderContents::FolderContents",
                            "src/design/package/services/infrastructure/FolderContents", 1};

} // namespace

FolderContents::FolderContents(AbstractBoundary& folder) : _folder(folder)
{
    folder.requireAlive();
    loadEnclosingContents(folder.driver(), folder.handle());
    if (const Folder* pElement = folder.folder())
        _spLogicalFolder = pElement->logicalFolder();
    if (!_spLogicalFolder)
        raise<IllegalStateException>(kNoFolder);
    _zPrefix = _spLogicalFolder->name() + u'/';
}

NodeList FolderContents::assets(const RelationshipDescriptor& filter) const
{
    return sortedBy<Asset>(outNodes(*_folder.handle(), filter), &Asset::URI);
}

NodeList FolderContents::folders() const
{
    return sortedBy<Folder>(outNodes(*_folder.handle(), descriptor::kFolderToFolder), &Folder::name);
}

SharedPtr<Node::Handle> FolderContents::_findNode(teTable eTable, const WideString& zName) const
{
    // A name with a "/" in it would reach into the folders below.
    if (!isPartName(zName))
        return {};
    return _folder.driver().findNode(ElementKey(eTable, pathOf(zName)));
}

} // namespace zel::infrastructure
