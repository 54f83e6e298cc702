#pragma once

#include "design/package/infrastructure/AbstractBoundary.h"
#include "design/package/infrastructure/StoredLinks.h"

#include <zel/design/infrastructure/PackageDriver.h>
#include <zel/design/infrastructure/Resource.h>
#include <zel/logical/package/Relationship.h>

// How the relationships of an asset's part are read. A user-defined one from S to D lives in three places: on S's part,
// as a back link to S on D's part, and as a connection between the two nodes.
namespace zel::infrastructure {

/// Throws for an asset that is gone.
SharedPtr<logical::package::Part> partOf(const AbstractBoundary& asset);

/// Whether the target of a stored relationship of this type is taken for its source's thumbnail.
bool isThumbnailType(const WideString& zRelType);

/// Whether a relationship is the back link of one or more such links.
bool isBackLink(const logical::package::Relationship& relationship);

/// The node of the asset whose part has the name, thumbnails outside every folder included; empty when there is none.
SharedPtr<Node::Handle> linkTarget(PackageDriver& driver, const WideString& zPartName);

/// The node of a thumbnail that an asset's stored relationship names. Null, after a report that names the part, for one
/// that keeps what an asset has, is no resource or cannot be resolved: it is left out, and the relationship stays as it
/// is stored.
SharedPtr<Node::Handle> storedThumbnail(PackageDriver& driver, const WideString& zUserURI,
                                        const SharedPtr<logical::package::Part>& spThumbnail);

/// Connects an asset's node to that of its stored thumbnail, once.
void loadThumbnail(PackageDriver& driver, Node::Handle& asset);

/// Makes a part of the same package the asset's thumbnail; an empty pointer leaves it without one.
void replaceThumbnail(PackageDriver& driver, Node::Handle& asset, const SharedPtr<logical::package::Part>& spThumbnail);

/// The part in the driver's "thumbnails" folder with the name, type and bytes of a resource of another package, if any.
SharedPtr<logical::package::Part> findEqualThumbnail(PackageDriver& driver, Resource& image);

/// Copies such a resource to that folder, under its own name when that is free.
SharedPtr<logical::package::Part> importThumbnail(PackageDriver& driver, Resource& image);

/// Whether an image may be copied into another package. One that lies in a protected component stays where it is,
/// which is reported.
bool mayLeaveItsPackage(const SharedPtr<Node::Handle>& spImage, const WideString& zName);

/// The assets whose thumbnail the resource is. The first call for a package reads all of its stored relationships,
/// because a thumbnail has no back link.
NodeList thumbnailUsers(PackageDriver& driver, Node::Handle& resource);

} // namespace zel::infrastructure
