#pragma once

#include <veltrix/core/storage/network/Node.h>
#include <zel/Types.h>

#include <cstdint>

namespace zel::infrastructure {

/// The label of a connection between two nodes of a package's network. The same value serves as a query filter and as
/// a request for how to bind the nodes that a query reaches.
class ZEL_API RelationshipDescriptor : public core::storage::network::Node::ConnectionDescriptor {
public:
    enum teType : std::uint8_t {
        eSystem,      ///< from an owner to what it holds; as a request, binds the node and its owners
        eUserDefined, ///< stands for a relationship that a client made
        eAny,         ///< as a filter, matches every connection
        eNoBind,      ///< as a request, leaves the nodes of a query unbound
        eBindOnly     ///< as a request, binds the node without its owners
    };

    enum teDirection : std::uint8_t { eForward };

    enum teElement : std::uint8_t {
        ePackage = 0,
        eComponent = 1,
        eFolder = 2,
        eSegment = 3,
        eGeneralResource = 4,
        eReference = 6,
        eThumbnail = 7,
        eSignaturePending = 8,   ///< made by signing, not yet prepared for a save
        eSignatureRequested = 9, ///< prepared for a save
        eSignatureStored = 10,   ///< read from the package
        eAsset = 11              ///< as a filter's target, matches every kind
    };

    constexpr explicit RelationshipDescriptor(teType eType)
        : RelationshipDescriptor(eType, eForward, ePackage, ePackage)
    {}

    constexpr RelationshipDescriptor(teType eType, teDirection eDirection, teElement eSource, teElement eTarget)
        : _eType(eType), _eDirection(eDirection), _eSource(eSource), _eTarget(eTarget)
    {}

    /// A structural connection.
    static RelationshipDescriptor system(teElement eSource, teElement eTarget)
    {
        return {eSystem, eForward, eSource, eTarget};
    }

    /// The connection that stands for a client's relationship.
    static RelationshipDescriptor userDefined(teElement eSource, teElement eTarget)
    {
        return {eUserDefined, eForward, eSource, eTarget};
    }

    bool is(teType eType) const { return _eType == eType; }
    teType type() const { return _eType; }
    teDirection direction() const { return _eDirection; }
    teElement source() const { return _eSource; }
    teElement target() const { return _eTarget; }
    void source(teElement eSource) { _eSource = eSource; }
    void target(teElement eTarget) { _eTarget = eTarget; }

    /// Whether this filter selects a connection so labelled. Direction and source are never compared.
    bool matches(teType eType, teElement eTarget) const
    {
        return _eType == eAny || (_eType == eType && (_eTarget == eAsset || _eTarget == eTarget));
    }

private:
    teType _eType;
    teDirection _eDirection;
    teElement _eSource;
    teElement _eTarget;
};

/// The labels, filters and binding requests that the driver and the services share.
namespace descriptor {

using enum RelationshipDescriptor::teType;
using enum RelationshipDescriptor::teDirection;
using enum RelationshipDescriptor::teElement;

inline const RelationshipDescriptor kNoBind{eNoBind};
inline const RelationshipDescriptor kBindOnly{eBindOnly};

inline const RelationshipDescriptor kPackageToComponent{eSystem, eForward, ePackage, eComponent};
inline const RelationshipDescriptor kFolderToFolder{eSystem, eForward, eFolder, eFolder};
inline const RelationshipDescriptor kFolderToSegment{eSystem, eForward, eFolder, eSegment};
inline const RelationshipDescriptor kFolderToResource{eSystem, eForward, eFolder, eGeneralResource};
inline const RelationshipDescriptor kAssetToReference{eSystem, eForward, eAsset, eReference};
inline const RelationshipDescriptor kOwnerToAny{eSystem, eForward, eAsset, eAsset};

/// From the package to a resource of its "thumbnails" folder.
inline const RelationshipDescriptor kPackageToThumbnail{eSystem, eForward, ePackage, eThumbnail};

/// From an asset, or from the package, to the resource that is its thumbnail now.
inline const RelationshipDescriptor kAssetToThumbnail{eUserDefined, eForward, eGeneralResource, eThumbnail};

inline const RelationshipDescriptor kPendingSignature{eSystem, eForward, ePackage, eSignaturePending};
inline const RelationshipDescriptor kRequestedSignature{eSystem, eForward, ePackage, eSignatureRequested};
inline const RelationshipDescriptor kStoredSignature{eSystem, eForward, ePackage, eSignatureStored};

} // namespace descriptor
} // namespace zel::infrastructure
