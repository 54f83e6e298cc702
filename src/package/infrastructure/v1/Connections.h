#pragma once

#include "package/services/infrastructure/Database.h"

#include <veltrix/core/thread/Mutex.h>

#include <mutex>

namespace veltrix::platform::package::infrastructure::v1 {

/// The entries of one asset's "cnx.xml", each named by its tag, for the length of one operation.
class Connections {
public:
    /// For reading. Without a database, or without a store for the part, the object tests false.
    Connections(SharedPtr<Database> spDatabase, WideString zPath);

    /// For editing, unless the asset was removed. Keeps other edits out, makes the part when it is missing, and removes
    /// it in the end if it lists nothing.
    Connections(SharedPtr<Database> spDatabase, WideString zPath, const IContainer& asset);

    Connections(const Connections&) = delete;
    Connections& operator=(const Connections&) = delete;
    ~Connections();

    explicit operator bool() const { return _spContainer != nullptr; }

    /// Tests the object; when it is the store that is missing, that is reported with the given function and text.
    bool require(void (*report)(const WideString&, int), const char* zText) const;

    Database& database() const { return *_spDatabase; }
    IContainer& container() const { return *_spContainer; }

    /// Empty when there is none.
    SharedPtr<IContainer> entry(const WideString& zTag) const;
    bool isOfType(IContainer& entry, std::uint32_t nTypeID) const;

    /// The bound sub-asset of a tag, whether or not it has an entry. `bCreate` makes its folder when missing.
    SharedPtr<IDataAsset> openAsset(const WideString& zTag, bool bCreate) const;

    /// The bound sub-asset or resource that an entry stands for; empty for an entry of another kind.
    /// @{
    SharedPtr<IDataAsset> assetOf(const SharedPtr<IContainer>& spEntry) const;
    SharedPtr<IDataResource> resourceOf(const SharedPtr<IContainer>& spEntry, SharedPtr<IDataAsset> spOwner) const;
    /// @}

    /// `zKind` names the entry in the report of a failure.
    bool remove(const WideString& zTag, const char* zKind) const;

private:
    void _acquire(bool bMakeMissing);

    SharedPtr<Database> _spDatabase;
    WideString _zPath;
    std::unique_lock<Mutex> _editLock;
    SharedPtr<IDataStore> _spStore;
    SharedPtr<IContainer> _spContainer;
};

} // namespace veltrix::platform::package::infrastructure::v1
