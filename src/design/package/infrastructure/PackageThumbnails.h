#pragma once

#include "design/package/infrastructure/PackageLinks.h"

#include <veltrix/core/thread/Mutex.h>

#include <unordered_map>

namespace zel::infrastructure {

/// The nodes of a package's thumbnails, and the package's own thumbnail. Safe on any thread.
class PackageThumbnails {
public:
    using Part = logical::package::Part;

    PackageThumbnails(PackageDriver& driver, PackageLinks& links) : _driver(driver), _links(links) {}
    PackageThumbnails(const PackageThumbnails&) = delete;
    PackageThumbnails& operator=(const PackageThumbnails&) = delete;

    /// A new part in the "thumbnails" folder, and its resource.
    IDesignResource* create(const WideString& zType);

    /// The resource over a part that serves as a thumbnail: the one that a folder holds, if there is one, and otherwise
    /// one that hangs off the package root, made on first use. Null for the part of a component or segment.
    IDesignResource* resource(const SharedPtr<Part>& spPart);
    SharedPtr<Node::Handle> node(const SharedPtr<Part>& spPart);

    /// Erases a thumbnail's node when it is nobody's thumbnail, nothing is related to it, no folder holds it and no
    /// `Pin` keeps it.
    void release(Node::Handle& thumbnail);

    /// Keeps `release` from erasing the node of a part for its lifetime, so that a thread can destroy a thumbnail that
    /// others stop using meanwhile. Nothing for an empty part.
    class [[nodiscard]] Pin {
    public:
        Pin(PackageThumbnails& thumbnails, const SharedPtr<Part>& spPart);
        Pin(const Pin&) = delete;
        Pin& operator=(const Pin&) = delete;
        ~Pin();

    private:
        PackageThumbnails& _thumbnails;
        WideString _zName;
    };

    IDesignResource* packageThumbnail();
    void packageThumbnail(IDesignResource* pIThumbnail);

private:
    SharedPtr<Node::Handle> _add(const SharedPtr<Part>& spPart);

    PackageDriver& _driver;
    PackageLinks& _links;
    /// Guards the tokens of the thumbnails that hang off the package root.
    Mutex _mutex ZEL_ACQUIRED_AFTER(_links.mutex());
    std::unordered_map<WideString, SharedPtr<Node::Token>> _tokens ZEL_GUARDED_BY(_mutex);
    /// How many pins each part's name has.
    std::unordered_map<WideString, std::size_t> _pins ZEL_GUARDED_BY(_mutex);
};

} // namespace zel::infrastructure
