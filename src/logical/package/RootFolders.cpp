// The members of Root that keep the folder tree. All run under the folders' mutex.

#include "logical/package/NameIndex.h"
#include "logical/package/Path.h"

#include <zel/logical/package/Root.h>

namespace zel::logical::package {
namespace {

/// Whether the path is absolute and ends in a valid name. The segments before that are the parent's to check.
bool canEndPath(const WideString& zPath)
{
    return zPath.startsWith(path::kzRoot) && !zPath.startsWith(u"//") && Folder::isValidName(path::shortName(zPath));
}

bool indexPart(const WideString& zName, void* pIndex)
{
    static_cast<NameIndex*>(pIndex)->addPart(zName);
    return true;
}

} // namespace

SharedPtr<Folder> Root::folder(const WideString& zPath, bool bCreate)
{
    const Mutex::ScopedLock lock(*_spTreeMutex);
    if (SharedPtr<Folder> spCached = _cachedFolder(zPath))
        return spCached;

    const bool bStored = _index().find(zPath) != nullptr;
    if (!bStored && !bCreate)
        return nullptr;
    if (!bStored && !canEndPath(zPath)) {
        path::reportInvalid(zPath);
        return nullptr;
    }

    const SharedPtr<Folder> spParent = parentFolder(zPath);
    return spParent ? _createFolder(*spParent, zPath, bStored) : nullptr;
}

SharedPtr<Folder> Root::parentFolder(const WideString& zName)
{
    const std::u16string_view zParent = path::parent(zName);
    return zParent.empty() ? nullptr : folder(zParent, true);
}

void Root::removeFolder(const WideString& zPath)
{
    const Mutex::ScopedLock lock(*_spTreeMutex);
    const SharedPtr<Folder> spTop = folder(zPath, false);
    if (!spTop || spTop->isRoot())
        return;

    for (const SharedPtr<Part>& spPart : spTop->partList(true))
        removePart(spPart->name());

    std::vector<SharedPtr<Folder>> folders = spTop->folderList(true);
    folders.push_back(spTop);
    const SharedPtr<Folder> spParent = parentFolder(zPath);
    _inSameTree(*spParent);
    spParent->_removeFolder(spTop);
    for (const SharedPtr<Folder>& spFolder : folders) {
        _inSameTree(*spFolder);
        _index().removeFolder(spFolder->_zPath);
        _folders.erase(spFolder->_zPath);
        spFolder->_abandon();
    }
}

NameIndex& Root::_index()
{
    if (!_pIndex) {
        auto pIndex = std::make_unique<NameIndex>();
        if (_pBackEnd)
            _pBackEnd->enumerateParts(indexPart, pIndex.get());
        _pIndex = std::move(pIndex);
    }
    return *_pIndex;
}

SharedPtr<Folder> Root::_cachedFolder(const WideString& zPath)
{
    if (zPath == path::kzRoot)
        return self();
    const auto found = _folders.find(zPath);
    return found == _folders.end() ? nullptr : found->second;
}

SharedPtr<Folder> Root::_linkFolder(Part& part)
{
    const Mutex::ScopedLock lock(*_spTreeMutex);
    const SharedPtr<Folder> spFolder = part.isRemoved() ? nullptr : parentFolder(part.name());
    part.setFolder(spFolder);
    return spFolder;
}

SharedPtr<Folder> Root::_createFolder(Folder& parent, const WideString& zPath, bool bLazy)
{
    // A stored package may hold such folders, but a new one could never be saved beside the other.
    if (!bLazy && parent._holdsFolderIgnoringCase(WideString(path::shortName(zPath)))) {
        report::error(u"A folder whose name differs only in case lies beside \"" + zPath + u"\", so it is not made.");
        return nullptr;
    }

    auto spFolder = makeShared<Folder>(zPath, root(), bLazy);
    if (_pBridgeFactory)
        spFolder->attachBridge(own(_pBridgeFactory->createFolderBridge(spFolder)));

    // A parent that has not loaded its sub-folders yet will find this one in the index.
    _inSameTree(parent);
    if (parent._bFoldersLoaded) {
        parent._add(spFolder, false);
    } else {
        _index().addFolder(zPath);
        spFolder->setParent(parent.self());
    }
    return _folders[zPath] = spFolder;
}

void Root::_loadFolderParts(Folder& folder)
{
    // The index keeps the names of removed parts; the back end no longer knows them.
    if (const NameIndex::Level* pLevel = _index().find(folder._zPath))
        for (const WideString& zName : pLevel->partNames)
            if (const SharedPtr<Part> spPart = part(zName))
                folder._addPart(spPart);
}

void Root::_loadSubFolders(Folder& parent)
{
    if (const NameIndex::Level* pLevel = _index().find(parent._zPath))
        for (const WideString& zPath : pLevel->folderPaths)
            parent._add(folder(zPath, true), false);
}

} // namespace zel::logical::package
