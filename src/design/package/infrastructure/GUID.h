#pragma once

#include <veltrix/core/ZELUUID.h>
#include <zel/design/Interfaces.h>
#include <zel/design/infrastructure/PackagePart.h>

#include <optional>

namespace zel::infrastructure {

/// The target of the first of an owner's GUID relationships that leads to its GUID part, the one named after the owner;
/// empty when none does. One that leads to another part is reported and left as it is.
template <class Owner>
SharedPtr<logical::package::Part> findGuidPart(Owner& owner);

/// The UUID that a GUID part holds in its first 64 bytes; nothing when they hold none.
std::optional<ZELUUID> readGuid(const SharedPtr<logical::package::Part>& spGuidPart);

/// The lasting identity of a part, or of the package when `Owner` is the logical root. It lives in a small text part
/// beside its owner. Whoever holds the object keeps two threads from using it at once.
template <class Owner>
class GUID final : public PackagePart {
public:
    /// Reads the owner's GUID part, or makes one with a new UUID. After that the answer never changes. Without an
    /// owner the answer is a new UUID too, which the GUID part gets that is made once there is an owner.
    const ZELUUID& guid(Owner* pOwner);

    /// Whether the owner has a GUID part.
    bool exists(Owner* pOwner);

    /// The stored part that `guid` would read: the GUID part, or for the package one that lost its relationship.
    /// Empty when `guid` would make one.
    SharedPtr<logical::package::Part> stored(Owner& owner);

    /// `guid`, reading the stored part once, unless that part holds no UUID: then false, and nothing changes.
    bool tryGuid(Owner& owner);

private:
    /// Takes the UUID that the GUID part holds; false when it holds none.
    bool _read();
    /// Takes a stored part that lost its relationship for the GUID part; false when there is none or it holds no UUID.
    bool _adoptOrphan(Owner& owner, const SharedPtr<logical::package::Part>& spOrphan);
    /// The UUID that a new GUID part is to hold, made on the first call.
    const ZELUUID& _fresh();
    void _create(Owner& owner);

    ZELUUID _uuid = ZELUUID::nil();
};

} // namespace zel::infrastructure
