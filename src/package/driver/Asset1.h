#pragma once

#include "package/driver/DriverRegistry.h"

#include <veltrix/data/type/asset/v1/IAsset.h>
#include <veltrix/package/framework/Base.h>
#include <zel/design/Interfaces.h>

namespace veltrix::platform::package::driver {

/// The asset of a design component or segment. Its sub-assets are segments and its resources are design resources;
/// both are listed, with its cross-references, in the store of "cnx.xml".
class Asset1 final : public data::framework::Base<data::type::asset::v1::IAsset> {
public:
    using IResource = data::type::asset::v1::IResource;
    using IXRef = data::type::xref::v1::IXRef;

    Asset1(data::IDriver& driver, SharedPtr<data::IContainer> spContainer, unsigned nVersion, bool bCreated);

    bool commit() override;

    bool createAsset(SharedPtr<IAsset>& spAsset, const WideString& zTag, const WideString& zDescription) override;
    bool asset(SharedPtr<IAsset>& spAsset, const WideString& zTag) override;

    bool createResource(SharedPtr<IResource>& spResource, const WideString& zTag, const WideString& zName,
                        const WideString& zContentType, const WideString& zDescription, bool bInterop,
                        bool bInMemory) override;
    bool resource(SharedPtr<IResource>& spResource, const WideString& zTag) override;

    bool references(SharedPtr<data::ITypeEnum>& spReferences) override;
    bool reference(SharedPtr<IXRef>& spReference, const WideString& zTag) override;
    bool createReference(SharedPtr<IXRef>& spReference, const WideString& zTag,
                         const WideString& zDescription) override;

    /// @name Not offered on design assets
    /// @{
    bool assets(SharedPtr<IEnumeration<SharedPtr<IAsset>>>&) override { return false; }
    bool openAsset(SharedPtr<IAsset>&, const WideString&, const WideString&) override { return false; }
    bool removeAsset(const WideString&) override { return false; }
    bool resources(SharedPtr<IEnumeration<SharedPtr<IResource>>>&) override { return false; }
    bool removeResource(const WideString&) override { return false; }
    bool removeReference(const WideString&) override { return false; }
    bool identifier(WideString&) override { return false; }
    bool identifier(core::ZELUUID&) override { return false; }
    bool identifier(const WideString&) override { return false; }
    bool identifier(const core::ZELUUID&) override { return false; }
    bool newIdentifier() override { return false; }
    bool readOnly(bool) override { return false; }
    bool readOnly() override { return false; }
    /// @}

private:
    /// Each is empty once the design asset has gone; the connections also while "cnx.xml" does not parse.
    /// @{
    DriverRegistry::AssetUse _designFolder() const;
    SharedPtr<data::IContainer> _connections() const;
    /// @}

    /// The child of the connections with that tag, if there is one.
    SharedPtr<data::IContainer> _connection(const WideString& zTag) const;
    void _bump();
};

} // namespace veltrix::platform::package::driver
