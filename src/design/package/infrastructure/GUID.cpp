#include "design/package/infrastructure/GUID.h"

#include <veltrix/core/string/StringAlgorithm.h>
#include <zel/design/RelationshipType.h>
#include <zel/logical/datasource/DataSourceSet.h>
#include <zel/logical/datasource/PartStreams.h>
#include <zel/logical/package/Root.h>

#include <algorithm>
#include <array>
#include <type_traits>

namespace zel::infrastructure {
namespace {

using namespace logical::datasource;
using logical::package::Part;
using logical::package::Root;

constexpr std::size_t knMaxGuidBytes = 64;
constexpr const char16_t* kzContentType = u"text/plain";

constexpr const char* kzPath = "src/design/package/infrastructure/GUID";
constexpr Message kNameTaken{"No GUID part can be made, because its name is taken or its owner was removed: ",
                             "zel::infrastructure::GUID::_create", kzPath, 150};
constexpr Message kUnreadable{"The GUID part cannot be read: ", "zel::infrastructure::readGuid", kzPath, 190};

/// What differs between the GUID of a part and that of the package.
template <class Owner>
struct OwnerTraits;

template <>
struct OwnerTraits<Part> {
    static constexpr const char* kzLoad = "zel::infrastructure::GUID<class zel::logical::package::Part>::load";
    static constexpr const char* kzSave = "zel::infrastructure::GUID<class zel::logical::package::Part>::save";

    static WideString partName(const Part& owner) { return owner.shortName() + u".guid"; }
    static WideString path(const Part& owner) { return owner.name() + u".guid"; }
    static WideString describe(const Part& owner) { return u"[" + owner.name() + u"]"; }
    static SharedPtr<logical::package::Folder> folder(Part& owner) { return owner.folder(true); }
    /// A part beside an asset may be anybody's, whatever its name.
    static SharedPtr<Part> orphan(Part&) { return nullptr; }
};

template <>
struct OwnerTraits<Root> {
    static constexpr const char* kzLoad = "zel::infrastructure::GUID<class zel::logical::package::Root>::load";
    static constexpr const char* kzSave = "zel::infrastructure::GUID<class zel::logical::package::Root>::save";

    static WideString partName(const Root&) { return u"package.guid"; }
    static WideString path(const Root& owner) { return u"/" + partName(owner); }
    static WideString describe(const Root&) { return u"the package"; }
    static SharedPtr<logical::package::Folder> folder(Root& owner) { return owner.self(); }
    /// That name is the package GUID's alone, so the part is known for what it is after it lost its relationship.
    static SharedPtr<Part> orphan(Root& owner) { return owner.part(u"/" + partName(owner)); }
};

/// A set takes its sources back when it goes, so that of the GUID parts belongs to no asset and no package.
DataSourceSet& guidSources()
{
    static MemBufDataSourceSet sources;
    return sources;
}

bool writeGuid(const SharedPtr<Part>& spGuidPart, const ZELUUID& guid)
{
    const std::string zText = guid.uuid();
    PartWriter writer(spGuidPart);
    return writer.open() && writer.writeAll(zText.data(), zText.size()) && writer.close();
}

} // namespace

template <class Owner>
SharedPtr<Part> findGuidPart(Owner& owner)
{
    using core::string::StringAlgorithm;
    const SharedPtr<Root> spRoot = owner.root();
    if (!spRoot)
        return nullptr;
    const WideString zKey = StringAlgorithm::ToUpperASCII(OwnerTraits<Owner>::path(owner).view());
    for (const auto& spRelationship : owner.relationshipList()) {
        if (!RelationshipType::isSystemType(spRelationship->type(), word::kzGuid, word::kzDesign))
            continue;
        SharedPtr<Part> spGuidPart = spRoot->part(spRelationship->target());
        if (!spGuidPart) {
            // The package's own is told of where it is taken back.
            if (std::is_same_v<Owner, Part> && StringAlgorithm::ToUpperASCII(spRelationship->target().view()) == zKey)
                report::error(u"The GUID part [" + spRelationship->target() + u"] of " +
                              OwnerTraits<Owner>::describe(owner) + u" is missing, so it gets a new GUID.");
            continue;
        }
        if (StringAlgorithm::ToUpperASCII(spGuidPart->name().view()) == zKey)
            return spGuidPart;
        // Taking another part for it would pass off its bytes as a UUID, or make two assets one.
        report::error(u"The GUID relationship of " + OwnerTraits<Owner>::describe(owner) + u" leads to [" +
                      spGuidPart->name() + u"], which is not its GUID part, and is kept as it is.");
    }
    return nullptr;
}

std::optional<ZELUUID> readGuid(const SharedPtr<Part>& spGuidPart)
{
    PartReader reader(spGuidPart);
    if (!reader.open())
        raise<IOException>(kUnreadable, spGuidPart->name());

    std::array<char, knMaxGuidBytes + 1> text{};
    core::io::readFully(reader, text.data(), knMaxGuidBytes);
    ZELUUID guid = ZELUUID::nil();
    return guid.uuid(text.data()) ? std::optional(guid) : std::nullopt;
}

template <class Owner>
const ZELUUID& GUID<Owner>::guid(Owner* pOwner)
{
    if (isLoaded())
        return _uuid;

    if (exists(pOwner)) {
        if (!_read())
            raise<PostconditionException>({"setResult", OwnerTraits<Owner>::kzLoad, kzPath, 197});
    } else if (!pOwner) {
        _fresh();
    } else if (!_adoptOrphan(*pOwner, OwnerTraits<Owner>::orphan(*pOwner))) {
        _create(*pOwner);
    }
    setLoaded(part() != nullptr);
    return _uuid;
}

template <class Owner>
bool GUID<Owner>::tryGuid(Owner& owner)
{
    if (isLoaded())
        return true;
    if (exists(&owner)) {
        if (!_read())
            return false;
    } else if (const SharedPtr<Part> spOrphan = OwnerTraits<Owner>::orphan(owner)) {
        if (!_adoptOrphan(owner, spOrphan))
            return false;
    } else {
        _create(owner);
    }
    setLoaded(part() != nullptr);
    return true;
}

template <class Owner>
bool GUID<Owner>::exists(Owner* pOwner)
{
    if (part())
        return true;
    return contract::precondition(pOwner != nullptr, "owner()",
                                  "veltrix::platform::core::memory::SharedPtr<zel::logical::package::Part>()") &&
           part(findGuidPart(*pOwner));
}

template <class Owner>
SharedPtr<Part> GUID<Owner>::stored(Owner& owner)
{
    return exists(&owner) ? part() : OwnerTraits<Owner>::orphan(owner);
}

template <class Owner>
bool GUID<Owner>::_read()
{
    const std::optional<ZELUUID> stored = readGuid(part());
    if (stored)
        _uuid = *stored;
    return stored.has_value();
}

template <class Owner>
bool GUID<Owner>::_adoptOrphan(Owner& owner, const SharedPtr<Part>& spOrphan)
{
    const std::optional<ZELUUID> stored = spOrphan ? readGuid(spOrphan) : std::nullopt;
    if (!stored)
        return false;
    owner.addRelationship(spOrphan, uri::kzGuid);
    part(spOrphan);
    _uuid = *stored;
    return true;
}

template <class Owner>
const ZELUUID& GUID<Owner>::_fresh()
{
    if (_uuid == ZELUUID::nil())
        _uuid.next();
    return _uuid;
}

template <class Owner>
void GUID<Owner>::_create(Owner& owner)
{
    const WideString zName = OwnerTraits<Owner>::partName(owner);
    const auto spFolder = OwnerTraits<Owner>::folder(owner);
    const SharedPtr<Part> spGuidPart = spFolder ? spFolder->createPart(zName, kzContentType) : nullptr;
    if (!spGuidPart)
        raise<IllegalStateException>(kNameTaken, zName);

    guidSources().createDataSource(spGuidPart, true);
    spGuidPart->compressionMode(eStore);
    if (!writeGuid(spGuidPart, _fresh())) {
        spFolder->removePart(spGuidPart);
        raise<PostconditionException>({"writer->availableToWrite()", OwnerTraits<Owner>::kzSave, kzPath, 213});
    }
    // A relationship that led to the part while it was missing leads to the new one.
    const auto relationships = owner.relationshipsTo(spGuidPart->name());
    if (std::ranges::none_of(relationships, [](const auto& spRelationship) {
            return RelationshipType::isSystemType(spRelationship->type(), word::kzGuid, word::kzDesign);
        }))
        owner.addRelationship(spGuidPart, uri::kzGuid);
    part(spGuidPart);
}

template class GUID<Part>;
template class GUID<Root>;
template SharedPtr<Part> findGuidPart(Part& owner);
template SharedPtr<Part> findGuidPart(Root& owner);

} // namespace zel::infrastructure
