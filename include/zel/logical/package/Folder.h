#pragma once

#include <veltrix/core/thread/Mutex.h>
#include <zel/Types.h>
#include <zel/logical/package/Bridge.h>
#include <zel/logical/package/Forward.h>

#include <memory>
#include <vector>

namespace zel::logical::package {

/// One level of a package's name hierarchy. The root makes folders; their children are loaded on first use.
/// Lookups compare names exactly, while the test for a name in use ignores ASCII case. Whatever makes a child refuses a
/// name that `isValidName` does, with an error report and an empty pointer.
/// Safe on any thread: all folders of a package share one mutex, and enumerations are snapshots.
class ZEL_API Folder : public Bridge<bridge::IFolder>, public virtual DefaultCounterImp<ICounter> {
public:
    /// A lazy folder stands for a stored path and asks the root for its children; any other starts empty.
    Folder(WideString zPath, const SharedPtr<Root>& spRoot, bool bLazy);
    ~Folder() override;

    /// Whether a text can be one segment of a path: not empty, not "." or "..", and without "/".
    static bool isValidName(const WideString& zName);

    /// Removes the folder and everything below it from the package.
    virtual void removeFolder(const SharedPtr<Folder>& spFolder);
    virtual void removePart(const SharedPtr<Part>& spPart);

    /// In order of registration, a folder's own before those below it. The caller deletes the enumeration.
    virtual IEnumeration<SharedPtr<Part>>* parts(bool bRecursive);

    /// Whether a part or a folder has the name, ignoring ASCII case.
    virtual bool nameInUse(const WideString& zName);

    /// The child of a short name. Not virtual: `Root::part`, which takes a full name, hides it and must not replace it.
    SharedPtr<Part> part(const WideString& zName);

    /// In order of registration, each before those below it. The caller deletes the enumeration.
    virtual IEnumeration<SharedPtr<Folder>>* folders(bool bRecursive);

    virtual SharedPtr<Folder> folder(const WideString& zName);

    /// Unlike `createFolder`, makes the folder even beside a part of that name. Names compare ignoring ASCII case, so
    /// a folder whose name differs only in case is found, and none is made beside it.
    virtual SharedPtr<Folder> findOrCreateFolder(const WideString& zName);

    /// The absolute path, "/" for the root.
    virtual const WideString& name() const;

    /// Empty once the root is gone or the folder was removed.
    virtual SharedPtr<Root> root() const;
    virtual bool isRoot() const;

    /// Registers a sub-folder. With `bCheck`, a name in use is a `PreconditionException`.
    virtual void _add(const SharedPtr<Folder>& spFolder, bool bCheck);
    virtual void _addPart(const SharedPtr<Part>& spPart);

    /// Empty when the name is in use. The part has no data source yet.
    SharedPtr<Part> createPart(const WideString& zName, const WideString& zContentType);

    /// A name in use is a `PreconditionException`.
    SharedPtr<Folder> createFolder(const WideString& zName);

    /// What `parts` and `folders` enumerate, as vectors.
    std::vector<SharedPtr<Part>> partList(bool bRecursive);
    std::vector<SharedPtr<Folder>> folderList(bool bRecursive);

    /// Takes this folder out of the package unless it holds a part or a folder.
    void removeIfEmpty();

    const WideString& shortName() const { return _zShortName; }

    /// With `bCreate`, the root finds or makes the parent when none is linked.
    SharedPtr<Folder> parent(bool bCreate);
    void setParent(const SharedPtr<Folder>& spParent);

    /// Makes a sub-folder the last in order.
    void _moveToBack(const SharedPtr<Folder>& spFolder);

    SharedPtr<Folder> self();

private:
    friend class FolderTree;
    friend class PartRegistry;
    friend class Root;

    struct Children;

    WideString _pathOf(const WideString& zName) const;
    SharedPtr<Folder> _createFolder(const WideString& zName, bool bCheck);
    void _collectFolders(std::vector<SharedPtr<Folder>>& folders, bool bRecursive) ZEL_REQUIRES(*_spTreeMutex);
    void _loadParts() ZEL_REQUIRES(*_spTreeMutex);
    void _loadFolders() ZEL_REQUIRES(*_spTreeMutex);
    /// Whether a sub-folder has the name, ignoring ASCII case.
    bool _holdsFolderIgnoringCase(const WideString& zName);
    /// The first such sub-folder; empty when there is none.
    SharedPtr<Folder> _folderIgnoringCase(const WideString& zName);
    void _removePart(const SharedPtr<Part>& spPart) ZEL_REQUIRES(*_spTreeMutex);
    void _removeFolder(const SharedPtr<Folder>& spFolder) ZEL_REQUIRES(*_spTreeMutex);

    /// Leaves a removed folder without children and without root, so that nothing can be made in it.
    void _abandon() ZEL_REQUIRES(*_spTreeMutex);

    /// Says to the thread-safety analysis what holds by construction: the folders of one root share its mutex, so the
    /// lock held for one folder is held for another of the same package.
    static void _inSameTree([[maybe_unused]] const Folder& folder) ZEL_ASSERT_CAPABILITY(*folder._spTreeMutex) {}

    const WideString _zPath;
    const WideString _zShortName;
    const SharedPtr<Mutex> _spTreeMutex;
    const std::unique_ptr<Children> _pChildren ZEL_GUARDED_BY(*_spTreeMutex);
    WeakPtr<Root> _wpRoot ZEL_GUARDED_BY(*_spTreeMutex);
    WeakPtr<Folder> _wpParent ZEL_GUARDED_BY(*_spTreeMutex);
    bool _bPartsLoaded ZEL_GUARDED_BY(*_spTreeMutex);
    bool _bFoldersLoaded ZEL_GUARDED_BY(*_spTreeMutex);
};

using FolderEnumeration = IEnumeration<SharedPtr<Folder>>;

} // namespace zel::logical::package
