#pragma once

#include <veltrix/core/ZELUUID.h>
#include <veltrix/data/type/asset/v1/IResource.h>
#include <veltrix/data/type/xref/v1/IXRef.h>

namespace veltrix::platform::data::type::asset::v1 {

/// A unit of content with sub-assets, resources and cross-references, which share one set of tags. Descriptions are
/// kept for the locale "en-us".
///
/// The asset of a design component or segment answers false to `assets`, `openAsset`, `resources`, the three removals
/// and everything from `identifier` on.
class ZEL_DATA_API IAsset : public IType {
public:
    static constexpr std::uint32_t _kID = 0x101;

    /// Writes the asset's changes into the parts of its package. False when one could not be written.
    virtual bool commit() = 0;

    virtual bool createAsset(SharedPtr<IAsset>& spAsset, const WideString& zTag, const WideString& zDescription) = 0;
    virtual bool assets(SharedPtr<IEnumeration<SharedPtr<IAsset>>>& spAssets) = 0;

    /// A sub-asset of the asset at a path below this one.
    virtual bool openAsset(SharedPtr<IAsset>& spAsset, const WideString& zRelativePath, const WideString& zTag) = 0;
    virtual bool asset(SharedPtr<IAsset>& spAsset, const WideString& zTag) = 0;
    virtual bool removeAsset(const WideString& zTag) = 0;

    /// The name is that of the part which holds the bytes; a tag whose resource has another name is refused.
    /// `bInMemory` keeps them out of a temporary file; the asset of a design component or segment ignores it.
    virtual bool createResource(SharedPtr<IResource>& spResource, const WideString& zTag, const WideString& zName,
                                const WideString& zContentType, const WideString& zDescription, bool bInterop = false,
                                bool bInMemory = false) = 0;
    virtual bool resources(SharedPtr<IEnumeration<SharedPtr<IResource>>>& spResources) = 0;
    virtual bool resource(SharedPtr<IResource>& spResource, const WideString& zTag) = 0;
    virtual bool removeResource(const WideString& zTag) = 0;

    virtual bool references(SharedPtr<ITypeEnum>& spReferences) = 0;
    virtual bool reference(SharedPtr<xref::v1::IXRef>& spReference, const WideString& zTag) = 0;
    virtual bool createReference(SharedPtr<xref::v1::IXRef>& spReference, const WideString& zTag,
                                 const WideString& zDescription) = 0;
    virtual bool removeReference(const WideString& zTag) = 0;

    /// These two read the identifier: they are chosen for an argument that is not const.
    virtual bool identifier(WideString& zIdentifier) = 0;
    virtual bool identifier(core::ZELUUID& identifier) = 0;

    /// These three write it, which succeeds only once.
    virtual bool identifier(const WideString& zIdentifier) = 0;
    virtual bool identifier(const core::ZELUUID& identifier) = 0;
    virtual bool newIdentifier() = 0;

    /// Once set, the flag cannot be cleared.
    virtual bool readOnly(bool bReadOnly) = 0;
    virtual bool readOnly() = 0;
};

} // namespace veltrix::platform::data::type::asset::v1
