#pragma once

#include "design/package/infrastructure/AbstractBoundary.h"

#include <veltrix/core/thread/Gate.h>
#include <zel/design/infrastructure/PackageDriver.h>

#include <unordered_map>
#include <vector>

namespace zel::infrastructure {

/// Gives the copies of a group of assets what their sources have. A relationship within the group joins the copies;
/// one to an asset outside it is kept only when the copies lie in the package of the sources.
class AssetCloner {
public:
    struct Pair {
        AbstractBoundary* pSource;
        AbstractBoundary* pCopy;
    };

    AssetCloner(PackageDriver& from, PackageDriver& to) : _from(from), _to(to) {}

    /// Both objects must outlive the cloner. The group must be complete before anything is cloned.
    void add(AbstractBoundary& source, AbstractBoundary& copy);
    const std::vector<Pair>& pairs() const { return _pairs; }

    /// Null for an asset outside the group.
    AbstractBoundary* copyOf(const WideString& zSourceURI) const;

    /// The bytes and how they are compressed, the thumbnail, the ties to metadata documents, and the links.
    void cloneAll();

    /// The user-defined relationships from and to the sources, those of the package included.
    void cloneLinks();

    /// Takes the thumbnails that were brought from another package out again, once nothing uses them.
    void discardImports();

private:
    using Part = logical::package::Part;

    void _cloneThumbnail(const WideString& zThumbnail, AbstractBoundary& source, AbstractBoundary& copy);
    SharedPtr<Part> _import(const SharedPtr<Part>& spThumbnail);
    void _cloneOutgoingLink(AbstractBoundary& copy, const WideString& zTarget, const WideString& zType);
    void _cloneIncomingLinks(const WideString& zLinker, const Pair& pair);
    void _clonePackageLinks(const Pair& pair);
    void _link(AbstractBoundary& from, AbstractBoundary& to, const WideString& zType);
    bool _staysInPackage() const { return &_from == &_to; }

    PackageDriver& _from;
    PackageDriver& _to;
    std::vector<Pair> _pairs;
    /// Keep writers off the sources whose bytes were copied.
    std::vector<SharedPtr<core::thread::Key>> _sourceKeys;
    std::unordered_map<WideString, AbstractBoundary*> _copiesByURI;

    /// By the URI of the original, so that assets which shared a thumbnail still do.
    std::unordered_map<WideString, SharedPtr<Part>> _imports;
    /// Those of them that the package did not hold before.
    std::vector<SharedPtr<Part>> _madeParts;
};

} // namespace zel::infrastructure
