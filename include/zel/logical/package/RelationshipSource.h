#pragma once

#include <zel/logical/package/Relationship.h>

#include <cstdint>
#include <vector>

namespace zel::logical::package {

/// Whatever can own relationships: a part, or the root for those of the package. The root keeps them, so a removed
/// part has none. Safe on any thread; see `RelationshipContainer` for order, snapshots and removed targets.
class ZEL_API RelationshipSource {
public:
    virtual ~RelationshipSource() = default;

    /// Empty once the root is gone.
    virtual SharedPtr<Root> root() const = 0;

    /// The name under which the root keeps the relationships.
    virtual const WideString& name() const = 0;

    /// Null when none is stored and none was ever added. The caller deletes the enumeration.
    RelationshipEnumeration* relationships();

    /// Those filed under the key; null while the relationships are untouched. The caller deletes the enumeration.
    RelationshipEnumeration* relationships(std::uint64_t nKey);

    /// What `relationships` enumerates, as a vector.
    std::vector<SharedPtr<Relationship>> relationshipList();

    /// Whether its stored relationships were read, or reading them failed, or one was added or removed: false while
    /// nothing has looked at them.
    bool relationshipsTouched() const;

    /// Those whose `target` is the given part name, found without walking the others.
    std::vector<SharedPtr<Relationship>> relationshipsTo(const WideString& zPartName);

    /// The first of a type, found without walking the others; empty when there is none.
    SharedPtr<Relationship> firstRelationship(const WideString& zType);

    /// Empty without a target, and for a source that was removed or whose root is gone. Also empty, after a report, for
    /// an empty type and for a target of another root.
    SharedPtr<Relationship> addRelationship(const SharedPtr<Part>& spTarget, const WideString& zType,
                                            unsigned eTargetMode = eInternal);

    /// Adds a link to a URI outside the package.
    void addExternalRelationship(const WideString& zTarget, const WideString& zType);

    /// Files an existing relationship under a key, in memory only. A source without relationships files nothing.
    void addKeyedRelationship(std::uint64_t nKey, const SharedPtr<Relationship>& spRelationship);

    void removeRelationship(const SharedPtr<Relationship>& spRelationship);

    SharedPtr<Relationship> _thumbnailRelationship();

    /// For a back end that has stored the relationships as they stand. Makes no container.
    void _clearModified();

protected:
    /// The root that keeps the relationships; empty when the source no longer belongs to one.
    virtual SharedPtr<Root> _keeper() const { return root(); }

private:
    friend class Root;

    SharedPtr<RelationshipContainer> _container(bool bCreate) const;
    SharedPtr<RelationshipContainer> _touchedContainer() const;

    /// The short name that this source has counted as its thumbnail. The root's thumbnail counts guard it.
    WideString _zCountedThumbnail;
};

} // namespace zel::logical::package
