#pragma once

#include <veltrix/core/storage/datastore/IDataStore.h>
#include <zel/Types.h>

namespace zel {
class IDesignAsset;
class IDesignPackage;
class IDesignPropertyTable;
class IDesignResource;
} // namespace zel

namespace zel::data {

using core::storage::datastore::IDataStore;

/// The registry of metadata stores.
///
/// An asset has up to five metadata parts, named after it and related to it. The first use of one maps it: its bytes
/// are read into a data store, where all changes stay until `commit`, which saving a package does for every asset.
/// Stores follow their asset when it moves, and go when it is destroyed or its package is unloaded. Safe on any thread.
class ZEL_API IDataFrontEnd {
public:
    enum tMetadataType : std::uint32_t {
        eUserXML,    ///< ".user.xml": the default property table.
        eUserBinary, ///< ".user.bin": kept as a data store image.
        eReference,  ///< ".ref.xml": references to other designs.
        eStandard,   ///< ".std.xml": the standard properties.
        eInterop     ///< ".interop.xml": the runtime view.
    };

    IDataFrontEnd() = delete;

    /// A new object for the metadata part, which is made if need be; null for an asset that is in no folder. It is an
    /// IllegalStateException when the name is taken by another asset's metadata, or by what is no metadata.
    ZEL_NODISCARD static IDesignResource* map(IDesignAsset* pAsset, tMetadataType eType);

    /// Whether the asset has that metadata part. Makes and maps nothing.
    static bool mapped(IDesignAsset* pAsset, tMetadataType eType);

    /// Whether the mapped part, or a document that it includes, could not be read whole, so that its tables lack what
    /// was not read. Each such part is reported when it is mapped. False when the part is not mapped.
    static bool incomplete(IDesignAsset* pAsset, tMetadataType eType);

    /// The store of a mapped metadata part, or null. It lasts until it is unmapped or replaced, or while `shared`.
    ZEL_NODISCARD static IDataStore* get(IDesignResource* pResource);

    /// The package of a mapped store, or null.
    ZEL_NODISCARD static IDesignPackage* get(IDataStore* pStore);

    /// A new object for the first table of the document, which is mapped, and given a "default table" if it has none.
    ZEL_NODISCARD static IDesignPropertyTable* toplevel(IDesignAsset* pAsset, tMetadataType eType);

    /// Brings the parts of the asset's mapped stores up to date; false when it has none. A part that cannot be written,
    /// or that was not read to its end and whose store has changed, keeps its bytes, and an exception names it.
    static bool commit(IDesignAsset* pAsset);

    /// Drops the asset's stores without writing them, and on request their parts; false when it has none.
    static bool unmap(IDesignAsset* pAsset, bool bDestroyParts);

    /// Drops all stores of a package without writing them; false when it never had one.
    static bool unmap(IDesignPackage* pPackage);

    /// Replaces the store of one mapped part by a copy of another's. False unless they are two, and both mapped.
    static bool copy(IDesignResource* pFrom, IDesignResource* pTo);

    /// Gives one asset a copy of each kind of metadata that another has, committed or not.
    static bool clone(IDesignAsset* pFrom, IDesignAsset* pTo);

    /// Gives a mapped part, or without one every mapped part, a new store that holds the reader's XML document, if any.
    /// The reader is deleted. False for a part that is not mapped.
    static bool reset(IDesignResource* pResource, IDataReader* pReader);

    /// Writes a line about each store to the standard error stream.
    static void trace();
};

} // namespace zel::data
