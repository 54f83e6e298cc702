#include "logical/package/FolderTree.h"

#include "logical/package/Path.h"

#include <veltrix/core/memory/Ownership.h>
#include <zel/logical/package/Root.h>

namespace zel::logical::package {
namespace {

/// Whether the path is absolute and ends in a valid name. The segments before that are the parent's to check.
bool canEndPath(const WideString& zPath)
{
    return zPath.startsWith(path::kzRoot) && !zPath.startsWith(u"//") && Folder::isValidName(path::shortName(zPath));
}

bool indexPart(const char16_t* zName, void* pIndex)
{
    static_cast<NameIndex*>(pIndex)->addPart(zName);
    return true;
}

} // namespace

SharedPtr<Folder> FolderTree::folder(const WideString& zPath, bool bCreate)
{
    const Mutex::ScopedLock lock(_mutex);
    if (SharedPtr<Folder> spCached = cachedFolder(zPath))
        return spCached;

    const bool bStored = _index().find(zPath) != nullptr;
    if (!bStored && !bCreate)
        return nullptr;
    if (!bStored && !canEndPath(zPath)) {
        path::reportInvalid(zPath);
        return nullptr;
    }

    const SharedPtr<Folder> spParent = parentFolder(zPath);
    if (!spParent)
        return nullptr;
    // As `Folder::findOrCreateFolder`: a folder whose name differs only in case is found, and none is made beside it.
    const WideString zName(path::shortName(zPath));
    if (spParent->name() != path::parent(zPath))
        return folder(spParent->_pathOf(zName), bCreate);
    if (SharedPtr<Folder> spNamesake = bStored ? nullptr : spParent->_folderIgnoringCase(zName))
        return spNamesake;
    return createFolder(*spParent, zPath, bStored);
}

SharedPtr<Folder> FolderTree::parentFolder(const WideString& zName)
{
    const std::u16string_view zParent = path::parent(zName);
    return zParent.empty() ? nullptr : folder(zParent, true);
}

void FolderTree::removeFolder(const WideString& zPath)
{
    const Mutex::ScopedLock lock(_mutex);
    const SharedPtr<Folder> spTop = folder(zPath, false);
    if (!spTop || spTop->isRoot())
        return;

    for (const SharedPtr<Part>& spPart : spTop->partList(true))
        _root.removePart(spPart->name());

    std::vector<SharedPtr<Folder>> folders = spTop->folderList(true);
    folders.push_back(spTop);
    const SharedPtr<Folder> spParent = parentFolder(zPath);
    Folder::_inSameTree(*spParent);
    spParent->_removeFolder(spTop);
    for (const SharedPtr<Folder>& spFolder : folders) {
        Folder::_inSameTree(*spFolder);
        _index().removeFolder(spFolder->_zPath);
        _folders.erase(spFolder->_zPath);
        spFolder->_abandon();
    }
}

void FolderTree::resetIndex(bool bEmpty)
{
    _pIndex = bEmpty ? std::make_unique<NameIndex>() : nullptr;
}

SharedPtr<Folder> FolderTree::cachedFolder(const WideString& zPath)
{
    if (zPath == path::kzRoot)
        return _root.self();
    const auto found = _folders.find(zPath);
    return found == _folders.end() ? nullptr : found->second;
}

SharedPtr<Folder> FolderTree::createFolder(Folder& parent, const WideString& zPath, bool bLazy)
{
    // A stored package may hold such folders, but a new one could never be saved beside the other.
    if (!bLazy && parent._holdsFolderIgnoringCase(WideString(path::shortName(zPath)))) {
        report::error(u"A folder whose name differs only in case lies beside \"" + zPath + u"\", so it is not made.");
        return nullptr;
    }

    auto spFolder = makeShared<Folder>(zPath, _root.root(), bLazy);
    if (bridge::IBridgeFactory* const pFactory = _root._bridgeFactory())
        spFolder->attachBridge(own(pFactory->createFolderBridge(spFolder)));

    // A parent that has not loaded its sub-folders yet will find this one in the index.
    Folder::_inSameTree(parent);
    if (parent._bFoldersLoaded) {
        parent._add(spFolder, false);
    } else {
        _index().addFolder(zPath);
        spFolder->setParent(parent.self());
    }
    return _folders[zPath] = spFolder;
}

void FolderTree::loadParts(Folder& folder)
{
    // The index keeps the names of removed parts; the back end no longer knows them.
    if (const NameIndex::Level* pLevel = _index().find(folder._zPath))
        pLevel->forEachPart(folder._zPath, [&](const WideString& zName) {
            if (const SharedPtr<Part> spPart = _root.part(zName))
                folder._addPart(spPart);
        });
}

void FolderTree::loadSubFolders(Folder& parent)
{
    if (const NameIndex::Level* pLevel = _index().find(parent._zPath))
        for (const WideString& zPath : pLevel->folderPaths)
            parent._add(folder(zPath, true), false);
}

NameIndex& FolderTree::_index()
{
    if (!_pIndex) {
        auto pIndex = std::make_unique<NameIndex>();
        if (bridge::IPackage* const pBackEnd = _root.backEnd())
            pBackEnd->enumerateParts(indexPart, pIndex.get());
        pIndex->trim();
        _pIndex = std::move(pIndex);
    }
    return *_pIndex;
}

} // namespace zel::logical::package
