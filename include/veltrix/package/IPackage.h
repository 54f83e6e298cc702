#pragma once

#include <veltrix/package/IAsset.h>
#include <veltrix/package/IResource.h>
#include <veltrix/package/Semantics.h>

namespace veltrix::platform::package {

/// A platform package, which is also its own root asset, at "/". Nothing reaches the stored package before `save` or
/// `update`. Those two wait for each other; failures are reported and answered with false.
class ZEL_API IPackage : public IDataAsset {
public:
    /// Finds the factory of packages. A package's `typeID` is that of an asset.
    static constexpr std::uint32_t knTypeID = 55;

    /// Writes the package to that place and binds it there.
    virtual bool save(SharedPtr<ILocator> spLocator) = 0;

    /// Writes the package back to where it is bound. It must be open for writing.
    virtual bool update() = 0;

    /// Searches the assets that are in memory: those created or opened since the last save, and those still held.
    virtual bool findAsset(SharedPtr<package::IAsset>& spAsset, const core::ZELUUID& identifier) = 0;
    virtual bool findAsset(SharedPtr<package::IAsset>& spAsset, const WideString& zIdentifier) = 0;

    /// Both need the capability `Semantics::eReadWithIntentToWrite`.
    virtual bool reOpenForWriting() = 0;
    virtual bool reOpenForReading() = 0;

    /// Empty after the package was unloaded.
    virtual SharedPtr<BindingToken> bindingToken() const = 0;

    /// A copy of the token's, since a save replaces the token. The defaults when there is none.
    virtual Semantics semantics() const = 0;
};

} // namespace veltrix::platform::package
