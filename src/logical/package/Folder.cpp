/*
 * Finds, lists, creates and removes the direct children of one folder. A lazy folder's lists are
 * filled through the root on first need; until then, a lookup by exact name asks the root for the
 * full path instead. Creating and removing go through the root as well, and without a root they do
 * nothing or return null. Public methods lock the mutex that the whole tree shares and call one
 * another under it, so one thread must be able to lock it repeatedly.
 */
#include "logical/package/ChildList.h"
#include "logical/package/Path.h"

#include <veltrix/core/TContainerEnumeration.h>
#include <zel/logical/package/Folder.h>
#include <zel/logical/package/Root.h>

namespace zel::logical::package {
namespace {

using veltrix::platform::enumerate;

constexpr Message kAddedNameInUse{"!nameInUse(szName)", "zel::logical::package::Folder::_add",
                                  "src/logical/Package/Folder", 502};
constexpr Message kNewNameInUse{"!nameInUse(szName)", "zel::logical::package::Folder::_createFolder",
                                "src/logical/Package/Folder", 782};

constexpr const char* kzNoPart = "veltrix::platform::core::memory::SharedPtr<Part>()";
constexpr const char* kzNoFolder = "veltrix::platform::core::memory::SharedPtr<Folder>()";

bool checkName(const WideString& zName)
{
    const bool bValid = Folder::isValidName(zName);
    if (!bValid)
        path::reportInvalid(zName);
    return bValid;
}

} // namespace

struct Folder::Children {
    ChildList<Part> parts;
    ChildList<Folder> folders;
};

// A lazy folder starts with both lists marked as not loaded; any other is taken as new, with
// nothing to fetch. Without a root the folder gets a mutex of its own, so that locking still
// works.
Folder::Folder(WideString zPath, const SharedPtr<Root>& spRoot, bool bLazy)
    : _zPath(std::move(zPath)),
      _zShortName(path::shortName(_zPath)),
      _spTreeMutex(spRoot ? spRoot->_spTreeMutex : makeShared<Mutex>()),
      _pChildren(std::make_unique<Children>()),
      _wpRoot(spRoot),
      _bPartsLoaded(!bLazy),
      _bFoldersLoaded(!bLazy)
{}

// Defined here because the unique pointer can delete `Children` only where that type is complete.
Folder::~Folder() = default;

// A slash would make the name reach deeper: "a/b" is a path of two levels, not a child.
bool Folder::isValidName(const WideString& zName)
{
    return !zName.isEmpty() && zName != u"." && zName != u".." && !zName.contains(u'/');
}

void Folder::removeFolder(const SharedPtr<Folder>& spFolder)
{
    // A folder that was removed already has no root, so its namesake is safe from it.
    const Mutex::ScopedLock lock(*_spTreeMutex);
    // The root removes by path, so comparing the mutexes keeps a folder of another package from
    // taking its namesake here with it.
    if (const SharedPtr<Root> spRoot = root();
        spRoot && spFolder && spFolder->_spTreeMutex == _spTreeMutex && spFolder->root())
        spRoot->removeFolder(spFolder->name());
}

void Folder::removePart(const SharedPtr<Part>& spPart)
{
    const Mutex::ScopedLock lock(*_spTreeMutex);
    // Removal goes by name, and a part that was removed keeps its name, which a newer part may
    // bear by now.
    if (const SharedPtr<Root> spRoot = root(); spRoot && spPart && spPart->root() == spRoot && !spPart->isRemoved())
        spRoot->removePart(spPart->name());
}

PartEnumeration* Folder::parts(bool bRecursive)
{
    return enumerate(partList(bRecursive));
}

// Parts and folders share one set of names here, ignoring ASCII case: a part "Data" makes "data"
// taken for a folder too. Both lists get loaded for the answer.
bool Folder::nameInUse(const WideString& zName)
{
    const Mutex::ScopedLock lock(*_spTreeMutex);
    _loadParts();
    _loadFolders();
    return _pChildren->parts.holdsIgnoringCase(zName) || _pChildren->folders.holdsIgnoringCase(zName);
}

SharedPtr<Part> Folder::part(const WideString& zName)
{
    const Mutex::ScopedLock lock(*_spTreeMutex);
    if (_bPartsLoaded)
        return _pChildren->parts.find(zName);
    // Asking for the one path avoids loading all the siblings. The name is checked first, since
    // "a/b" would otherwise find a part one level down.
    const SharedPtr<Root> spRoot = root();
    return spRoot && isValidName(zName) ? spRoot->part(_pathOf(zName)) : nullptr;
}

FolderEnumeration* Folder::folders(bool bRecursive)
{
    return enumerate(folderList(bRecursive));
}

SharedPtr<Folder> Folder::folder(const WideString& zName)
{
    const Mutex::ScopedLock lock(*_spTreeMutex);
    if (_bFoldersLoaded)
        return _pChildren->folders.find(zName);
    const SharedPtr<Root> spRoot = root();
    return spRoot && isValidName(zName) ? spRoot->folder(_pathOf(zName), false) : nullptr;
}

SharedPtr<Folder> Folder::findOrCreateFolder(const WideString& zName)
{
    if (!checkName(zName))
        return nullptr;

    const Mutex::ScopedLock lock(*_spTreeMutex);
    if (SharedPtr<Folder> spFound = folder(zName))
        return spFound;
    // The exact name was tried first, so a sibling that differs in case is returned only when
    // there is no exact match. Passing false below skips `nameInUse`, which would count parts as
    // well.
    const SharedPtr<Folder> spNamesake = _folderIgnoringCase(zName);
    return spNamesake ? spNamesake : _createFolder(zName, false);
}

const WideString& Folder::name() const
{
    return _zPath;
}

SharedPtr<Root> Folder::root() const
{
    const Mutex::ScopedLock lock(*_spTreeMutex);
    return _wpRoot.lock();
}

bool Folder::isRoot() const
{
    return false;
}

void Folder::_add(const SharedPtr<Folder>& spFolder, bool bCheck)
{
    const Mutex::ScopedLock lock(*_spTreeMutex);
    // `FolderTree::loadSubFolders` must pass false for `bCheck`: the sub-folders do not count as
    // loaded yet, so `nameInUse` would start the same loading again. The check comes before any
    // change, so raising leaves the list and the parent as they were.
    if (bCheck && nameInUse(spFolder->shortName()))
        raise<PreconditionException>(kAddedNameInUse);
    spFolder->setParent(self());
    _pChildren->folders.add(spFolder);
}

void Folder::_addPart(const SharedPtr<Part>& spPart)
{
    const Mutex::ScopedLock lock(*_spTreeMutex);
    spPart->setFolder(self());
    _pChildren->parts.add(spPart);
}

SharedPtr<Part> Folder::createPart(const WideString& zName, const WideString& zContentType)
{
    if (!contract::precondition(!zName.isEmpty(), "!zName.isEmpty()", kzNoPart) ||
        !contract::precondition(!zContentType.isEmpty(), "!zContentType.isEmpty()", kzNoPart) || !checkName(zName))
        return nullptr;

    const Mutex::ScopedLock lock(*_spTreeMutex);
    const SharedPtr<Root> spRoot = root();
    // A name in use gives null here, whereas `createFolder` raises an exception for it.
    if (!spRoot || nameInUse(zName))
        return nullptr;

    SharedPtr<Part> spPart = spRoot->_createPart(_pathOf(zName), zContentType, false);
    _addPart(spPart);
    return spPart;
}

SharedPtr<Folder> Folder::createFolder(const WideString& zName)
{
    if (!contract::precondition(!zName.isEmpty(), "szName != 0", kzNoFolder) || !checkName(zName))
        return nullptr;
    return _createFolder(zName, true);
}

// Returns a copy of the lists, this folder's own parts first, so a caller can remove parts while
// going through the result.
std::vector<SharedPtr<Part>> Folder::partList(bool bRecursive)
{
    const Mutex::ScopedLock lock(*_spTreeMutex);
    std::vector<SharedPtr<Part>> parts;
    const auto collect = [&](Folder& folder) {
        _inSameTree(folder);
        folder._loadParts();
        folder._pChildren->parts.appendTo(parts);
    };

    collect(*this);
    if (bRecursive)
        for (const SharedPtr<Folder>& spFolder : folderList(true))
            collect(*spFolder);
    return parts;
}

std::vector<SharedPtr<Folder>> Folder::folderList(bool bRecursive)
{
    const Mutex::ScopedLock lock(*_spTreeMutex);
    std::vector<SharedPtr<Folder>> folders;
    _collectFolders(folders, bRecursive);
    return folders;
}

void Folder::removeIfEmpty()
{
    const Mutex::ScopedLock lock(*_spTreeMutex);
    // A list that is not loaded looks empty, so both must be loaded before the folder is judged.
    _loadParts();
    _loadFolders();
    if (_pChildren->parts.isEmpty() && _pChildren->folders.isEmpty())
        removeFolder(self());
}

SharedPtr<Folder> Folder::parent(bool bCreate)
{
    const Mutex::ScopedLock lock(*_spTreeMutex);
    // The parent is held weakly and may be unknown; only with `bCreate` is it fetched through the
    // root and remembered.
    if (const SharedPtr<Root> spRoot = root(); bCreate && spRoot && !_wpParent.lock())
        _wpParent = spRoot->parentFolder(_zPath);
    return _wpParent.lock();
}

void Folder::setParent(const SharedPtr<Folder>& spParent)
{
    const Mutex::ScopedLock lock(*_spTreeMutex);
    _wpParent = spParent;
}

void Folder::_moveToBack(const SharedPtr<Folder>& spFolder)
{
    const Mutex::ScopedLock lock(*_spTreeMutex);
    _loadFolders();
    // Removal must come first, because `add` ignores a name that the list still holds. A folder
    // that is not a child here is not added.
    if (spFolder && _pChildren->folders.remove(spFolder))
        _pChildren->folders.add(spFolder);
}

SharedPtr<Folder> Folder::self()
{
    return SharedPtr<Folder>(this);
}

WideString Folder::_pathOf(const WideString& zName) const
{
    // The root's path already ends in a slash: "/" and "a" give "/a", while "/a" and "b" give
    // "/a/b".
    return isRoot() ? _zPath + zName : _zPath + u'/' + zName;
}

SharedPtr<Folder> Folder::_createFolder(const WideString& zName, bool bCheck)
{
    const Mutex::ScopedLock lock(*_spTreeMutex);
    if (bCheck && nameInUse(zName))
        raise<PreconditionException>(kNewNameInUse);
    const SharedPtr<Root> spRoot = root();
    if (!spRoot)
        return nullptr;
    _inSameTree(*spRoot);
    return spRoot->_createFolder(*this, _pathOf(zName), false);
}

// Each folder precedes those below it: "/a", "/a/b", then "/c". `FolderTree::removeFolder`
// therefore meets a sub-folder before that one's own children.
void Folder::_collectFolders(std::vector<SharedPtr<Folder>>& folders, bool bRecursive)
{
    _loadFolders();
    std::vector<SharedPtr<Folder>> children;
    _pChildren->folders.appendTo(children);
    for (const SharedPtr<Folder>& spFolder : children) {
        folders.push_back(spFolder);
        _inSameTree(*spFolder);
        if (bRecursive)
            spFolder->_collectFolders(folders, true);
    }
}

bool Folder::_holdsFolderIgnoringCase(const WideString& zName)
{
    const Mutex::ScopedLock lock(*_spTreeMutex);
    _loadFolders();
    return _pChildren->folders.holdsIgnoringCase(zName);
}

SharedPtr<Folder> Folder::_folderIgnoringCase(const WideString& zName)
{
    const Mutex::ScopedLock lock(*_spTreeMutex);
    _loadFolders();
    return _pChildren->folders.findIgnoringCase(zName);
}

void Folder::_loadParts()
{
    if (const SharedPtr<Root> spRoot = _bPartsLoaded ? nullptr : root()) {
        _inSameTree(*spRoot);
        spRoot->_loadFolderParts(*this);
        // Set last, so that a load that throws is tried again; `add` then passes over the parts
        // already entered.
        _bPartsLoaded = true;
    }
}

void Folder::_loadFolders()
{
    if (const SharedPtr<Root> spRoot = _bFoldersLoaded ? nullptr : root()) {
        _inSameTree(*spRoot);
        spRoot->_loadSubFolders(*this);
        _bFoldersLoaded = true;
    }
}

void Folder::_removePart(const SharedPtr<Part>& spPart)
{
    _pChildren->parts.remove(spPart);
}

// Takes no lock; `FolderTree::removeFolder` calls it with the mutex held. If the list is not
// loaded, nothing happens here, and the index loses the folder as well, so a later load does not
// bring it back.
void Folder::_removeFolder(const SharedPtr<Folder>& spFolder)
{
    _pChildren->folders.remove(spFolder);
}

// Cuts a removed folder off for whoever still holds it: its lists are empty but usable, and
// `root()` gives null from now on. The path stays readable.
void Folder::_abandon()
{
    *_pChildren = {};
    _wpRoot.reset();
}

} // namespace zel::logical::package
