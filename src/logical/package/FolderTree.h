#pragma once

#include "logical/package/NameIndex.h"

#include <zel/logical/package/Folder.h>

#include <memory>
#include <unordered_map>

namespace zel::logical::package {

/// The folder tree of a root: the folders made so far, by path, and the index of the stored part names that the others
/// are made from. Guarded by the mutex that all folders of the package share.
class FolderTree {
public:
    /// The root stays the owner of the tree; its folders share the mutex.
    FolderTree(const Root& root, Mutex& treeMutex) : _root(root), _mutex(treeMutex) {}

    /// Says to the thread-safety analysis what holds by construction: the tree's mutex is the one its root shares with
    /// every folder, so the lock held for the root is held for the tree.
    void inSameTree([[maybe_unused]] const Folder& root) const ZEL_ASSERT_CAPABILITY(_mutex) {}

    /// Built from the back end's names on first use; without a back end the package holds nothing.
    NameIndex& index() ZEL_REQUIRES(_mutex);

    /// With `bEmpty`, the index of a new package; otherwise the next use builds it anew.
    void resetIndex(bool bEmpty) ZEL_REQUIRES(_mutex);

    /// Empty when no folder of the path has been made.
    SharedPtr<Folder> folder(const WideString& zPath) const ZEL_REQUIRES(_mutex);
    const SharedPtr<Folder>& add(const WideString& zPath, const SharedPtr<Folder>& spFolder) ZEL_REQUIRES(_mutex);

    /// Takes that one folder out of the cache and the index, but not those below it.
    void remove(const WideString& zPath) ZEL_REQUIRES(_mutex);

private:
    const Root& _root;
    Mutex& _mutex;
    std::unique_ptr<NameIndex> _pIndex ZEL_GUARDED_BY(_mutex);
    std::unordered_map<WideString, SharedPtr<Folder>> _folders ZEL_GUARDED_BY(_mutex);
};

} // namespace zel::logical::package
