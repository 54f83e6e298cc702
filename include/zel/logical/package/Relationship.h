#pragma once

#include <zel/Types.h>
#include <zel/logical/package/Bridge.h>
#include <zel/logical/package/Forward.h>

#include <cstdint>

namespace zel::logical::package {

/// Whether a relationship leads to a part of the package or to a URI outside it.
enum teTargetMode : unsigned { eInternal = 0, eExternal = 1 };

/// A typed link from a part, or from the package, to a target. Safe on any thread.
class ZEL_API Relationship : public Bridge<bridge::IRelationship> {
public:
    /// A link to a part object, which it does not keep alive.
    Relationship(const SharedPtr<Part>& spTarget, WideString zType, unsigned eTargetMode);

    /// A link as a back end found it stored: to an absolute part name, or to an external URI.
    Relationship(WideString zTarget, WideString zType, unsigned eTargetMode);

    const WideString& type() const { return _zType; }
    unsigned targetMode() const { return _eTargetMode; }

    /// Empty for a stored relationship and once the part is gone; `Root::part(target())` serves in every case.
    SharedPtr<Part> targetPart() const;

    /// The target part's name while that part lives, otherwise the stored target text.
    WideString target() const;

private:
    friend class RelationshipContainer;

    const WeakPtr<Part> _wpTarget;
    const WideString _zType;
    const WideString _zTarget;
    const unsigned _eTargetMode;

    /// Where it stands in its container, which guards this; beside the mode, so that the two share a word.
    std::uint32_t _nPosition = 0;
};

using RelationshipEnumeration = IEnumeration<SharedPtr<Relationship>>;

} // namespace zel::logical::package
