#pragma once

#include "logical/package/NameIndex.h"

#include <zel/logical/package/Folder.h>

#include <memory>
#include <unordered_map>

namespace zel::logical::package {

/// The folder tree of a root: the folders made so far, by path, and the index of the stored part names that the others
/// are made from. A stored folder is made lazy, and learns its children from the index on first use. Guarded by the
/// mutex that all folders of the package share; the operations that do not require it take it.
class FolderTree {
public:
    /// The root stays the owner of the tree; its folders share the mutex.
    FolderTree(Root& root, Mutex& treeMutex) : _root(root), _mutex(treeMutex) {}

    /// Says to the thread-safety analysis what holds by construction: the tree's mutex is the one its root shares with
    /// every folder, so the lock held for the root is held for the tree.
    void inSameTree([[maybe_unused]] const Folder& root) const ZEL_ASSERT_CAPABILITY(_mutex) {}

    /// As `Root::folder`, `Root::parentFolder` and `Root::removeFolder`.
    SharedPtr<Folder> folder(const WideString& zPath, bool bCreate);
    SharedPtr<Folder> parentFolder(const WideString& zName);
    void removeFolder(const WideString& zPath);

    /// With `bEmpty`, the index of a new package; otherwise the next use builds it anew.
    void resetIndex(bool bEmpty) ZEL_REQUIRES(_mutex);

    /// The root itself for "/"; empty when no folder of the path has been made.
    SharedPtr<Folder> cachedFolder(const WideString& zPath) ZEL_REQUIRES(_mutex);

    /// Makes and registers a folder below `parent`. A folder that is not lazy is new, and empty when another of a
    /// name that differs only in case lies beside it.
    SharedPtr<Folder> createFolder(Folder& parent, const WideString& zPath, bool bLazy) ZEL_REQUIRES(_mutex);

    /// Registers with the folder the parts, or the sub-folders, that the index holds for it.
    void loadParts(Folder& folder) ZEL_REQUIRES(_mutex);
    void loadSubFolders(Folder& parent) ZEL_REQUIRES(_mutex);

private:
    /// Built from the back end's names on first use; without a back end the package holds nothing.
    NameIndex& _index() ZEL_REQUIRES(_mutex);

    Root& _root;
    Mutex& _mutex;
    std::unique_ptr<NameIndex> _pIndex ZEL_GUARDED_BY(_mutex);
    std::unordered_map<WideString, SharedPtr<Folder>> _folders ZEL_GUARDED_BY(_mutex);
};

} // namespace zel::logical::package
