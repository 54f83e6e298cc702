#pragma once

#include <veltrix/package/IPackage.h>
#include <veltrix/package/infrastructure/v1/DatabaseObject.h>
#include <veltrix/package/infrastructure/v1/IAssetInit.h>

#include <atomic>

namespace veltrix::platform::package::infrastructure::v1 {

/// The asset operations of both assets and packages. The object is a view of its folder's "core.xml"; its sub-assets,
/// resources and cross-references are listed in the folder's "cnx.xml".
template <class I>
class ZEL_API AssetBase : public DatabaseObject<I>, public IAssetInit, public DefaultCounterImp<ICounter> {
public:
    using IXRef = data::type::xref::v1::IXRef;

    AssetBase(IDriver& driver, SharedPtr<IContainer> spContainer, std::uint32_t nVersion, bool bCreated);
    ~AssetBase() override;

    bool init(SharedPtr<Database> spDatabase, const WideString& zPath, const WideString& zStorePartName) override;

    bool commit() override;

    bool createAsset(SharedPtr<IDataAsset>& spAsset, const WideString& zTag, const WideString& zDescription) override;
    bool assets(SharedPtr<IEnumeration<SharedPtr<IDataAsset>>>& spAssets) override;
    bool openAsset(SharedPtr<IDataAsset>& spAsset, const WideString& zRelativePath, const WideString& zTag) override;
    bool asset(SharedPtr<IDataAsset>& spAsset, const WideString& zTag) override;
    bool removeAsset(const WideString& zTag) override;

    bool createResource(SharedPtr<IDataResource>& spResource, const WideString& zTag, const WideString& zName,
                        const WideString& zContentType, const WideString& zDescription, bool bInterop = false,
                        bool bInMemory = false) override;
    bool resources(SharedPtr<IEnumeration<SharedPtr<IDataResource>>>& spResources) override;
    bool resource(SharedPtr<IDataResource>& spResource, const WideString& zTag) override;
    bool removeResource(const WideString& zTag) override;

    bool references(SharedPtr<data::ITypeEnum>& spReferences) override;
    bool reference(SharedPtr<IXRef>& spReference, const WideString& zTag) override;
    bool createReference(SharedPtr<IXRef>& spReference, const WideString& zTag,
                         const WideString& zDescription) override;
    bool removeReference(const WideString& zTag) override;

    bool identifier(WideString& zIdentifier) override;
    bool identifier(core::ZELUUID& identifier) override;
    bool identifier(const WideString& zIdentifier) override;
    bool identifier(const core::ZELUUID& identifier) override;
    bool newIdentifier() override;

    bool readOnly(bool bReadOnly) override;
    bool readOnly() override;

protected:
    using DatabaseObject<I>::_database;
    using DatabaseObject<I>::_spContainer;

    /// Writes the identifier, or reports the refusal when there is one already.
    bool _setIdentifier(const WideString& zIdentifier, const char* zRefusal);

    WideString _zPath;
    WeakPtr<IPackage> _wpPackage;

private:
    SharedPtr<IDataAsset> _self();

    /// Empties a caller's pointer, which may be the last one to this object, and answers another.
    SharedPtr<IDataAsset> _clear(SharedPtr<IDataAsset>& spAsset);

    /// Empty, after a report, when the package is gone or the asset was removed from it.
    SharedPtr<Database> _lockDatabase();
    bool _commit(Database& database);

    WideString _zStorePartName;
    std::atomic<bool> _bCommitted = false;
};

extern template class AssetBase<package::IAsset>;
extern template class AssetBase<IPackage>;

} // namespace veltrix::platform::package::infrastructure::v1
