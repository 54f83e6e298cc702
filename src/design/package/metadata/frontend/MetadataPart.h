#pragma once

#include <zel/design/metadata/IDataFrontEnd.h>
#include <zel/logical/package/Forward.h>

#include <array>

namespace zel::infrastructure {
class AbstractBoundary;
}

namespace zel::data {

using MetadataType = IDataFrontEnd::tMetadataType;

inline constexpr std::array kMetadataTypes{IDataFrontEnd::eUserXML, IDataFrontEnd::eUserBinary,
                                           IDataFrontEnd::eReference, IDataFrontEnd::eStandard,
                                           IDataFrontEnd::eInterop};

/// The place of one type of metadata of one asset: the part's name, and what stands there now. The asset is only lent.
class MetadataPart {
public:
    using Part = logical::package::Part;

    /// Whose the part of that name is. A component or segment x and the resource x inside it compete for one name, as
    /// do x and X.
    enum class Standing { eAbsent, eOwn, eRivals, eUnclaimed };

    MetadataPart(infrastructure::AbstractBoundary& asset, MetadataType eType);

    /// The name of the part of that type of an asset, which lies in the asset's folder when it has one.
    static WideString URIOf(const WideString& zOwnerURI, bool bHasFolder, MetadataType eType);

    infrastructure::AbstractBoundary& asset() const { return _asset; }
    MetadataType type() const { return _eType; }
    const WideString& ownerURI() const { return _zOwnerURI; }
    const WideString& URI() const { return _zURI; }

    /// Empty when absent.
    SharedPtr<Part> part() const;
    Standing standing() const;

    /// Makes the part, as a resource. Empty, after a report, for an asset that is in no folder.
    SharedPtr<Part> create() const;
    void destroy() const;

    /// Ties the part to the asset by the metadata relationship.
    void claim() const;

    /// Throws what says that the part is somebody else's.
    [[noreturn]] void raiseTaken() const;

private:
    SharedPtr<Part> _partAt(const WideString& zURI) const;
    bool _isNameTaken() const;
    bool _isClaimedBy(const WideString& zAssetURI) const;
    WideString _rivalURI() const;

    infrastructure::AbstractBoundary& _asset;
    MetadataType _eType;
    WideString _zOwnerURI;
    WideString _zURI;
};

} // namespace zel::data
