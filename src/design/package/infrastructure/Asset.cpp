/*
 * Implements an asset over its package part: its GUID, its password, the copying of its bytes, and
 * the test whether it is a companion, a part that another one ties to itself by a relationship.
 * GUID and password share a holder that is made on first need and published through an atomic
 * pointer; two bit locks in the asset's flags then guard them separately. The companion test
 * derives the possible owners from the part's name, and then looks for a fitting relationship from
 * one of them to the part.
 */
#include "design/package/infrastructure/GUID.h"

#include <zel/design/RelationshipType.h>
#include <zel/design/infrastructure/Asset.h>
#include <zel/design/infrastructure/FolderAsset.h>
#include <zel/design/infrastructure/Password.h>
#include <zel/logical/RelationshipTypes.h>
#include <zel/logical/package/Folder.h>
#include <zel/logical/package/Part.h>
#include <zel/logical/package/Root.h>

#include <algorithm>

namespace zel::infrastructure {
namespace {

using core::thread::BitLock;

constexpr const char* kzPath = "src/design/package/infrastructure/Asset";
constexpr Message kNoPart{"_spPart", "zel::infrastructure::Asset::Asset", kzPath, 60};
constexpr Message kInvalidProxy{"Invalid password proxy -- cannot continue", "zel::infrastructure::Asset::setPassword",
                                kzPath, 248};
constexpr Message kCopyFailed{"Failed to copy the bytes of the part ", "zel::infrastructure::Asset::_copyPartData",
                              kzPath, 280};

using Tie = bool (*)(const SharedPtr<logical::package::Relationship>&);

// Counts password and GUID relationships only; `tiesCompanion` adds the metadata and reference
// kinds.
bool tiesIdentity(const SharedPtr<logical::package::Relationship>& spRelationship)
{
    const WideString& zType = spRelationship->type();
    return zType == uri::kzPassword || RelationshipType::isSystemType(zType, word::kzGuid, word::kzDesign);
}

bool tiesCompanion(const SharedPtr<logical::package::Relationship>& spRelationship)
{
    return tiesIdentity(spRelationship) || isMetadataRelationship(spRelationship->type());
}

/// The parts whose companion a part of that name can be: those whose names it extends by a suffix, and the asset
/// whose folder holds it when it extends that one's short name.
std::vector<WideString> possibleOwners(const WideString& zName)
{
    std::vector<WideString> owners;
    const std::size_t nSlash = zName.rfind(u'/');
    if (nSlash == WideString::npos)
        return owners;
    // Starts behind the last slash, so that dots in folder names do not count. `/a/b.x.guid` gives
    // the owners `/a/b` and `/a/b.x`.
    for (std::size_t nDot = zName.find(u'.', nSlash + 1); nDot != WideString::npos; nDot = zName.find(u'.', nDot + 1))
        owners.push_back(zName.substr(0, nDot));

    const std::u16string_view zFolder = zName.view().substr(0, nSlash);
    const std::u16string_view kzAssets = FolderAsset::kzAssetsSuffix;
    // With S for the suffix, `/a/bS/b.png` lies in the folder `/a/bS`, whose holder is `/a/b` with
    // the short name `b`. As `b.png` continues that name with a dot, `/a/b` is an owner too;
    // `/a/bS/bc.png` would not add it.
    if (zFolder.ends_with(kzAssets)) {
        const std::u16string_view zHolder = zFolder.substr(0, zFolder.size() - kzAssets.size());
        // For a holder without a slash, `npos + 1` wraps to 0 and the whole holder is its name.
        const std::u16string_view zHolderName = zHolder.substr(zHolder.rfind(u'/') + 1);
        const std::u16string_view zShortName = zName.view().substr(nSlash + 1);
        if (zShortName.starts_with(zHolderName) && zShortName.substr(zHolderName.size()).starts_with(u'.'))
            owners.emplace_back(zHolder);
    }
    return owners;
}

/// Whether one of the parts that a part of that name can be the companion of ties it to itself that way. One whose
/// relationships cannot be read ties nothing, so that its damage stays its own.
bool isTied(logical::package::Part* pPart, const WideString& zURI, Tie ties)
{
    const auto spRoot = pPart ? pPart->root() : nullptr;
    return spRoot && std::ranges::any_of(possibleOwners(zURI), [&](const WideString& zOwner) {
               const SharedPtr<logical::package::Part> spOwner = spRoot->part(zOwner);
               try {
                   return spOwner && std::ranges::any_of(spOwner->relationshipsTo(zURI), ties);
               } catch (const IOException&) {
                   // Passes over this owner only; the search goes on with the next.
                   return false;
               }
           });
}

// Lets the constructor refuse a null part from within its initializer list.
WideString nameOf(const SharedPtr<logical::package::Part>& spPart)
{
    if (!spPart)
        raise<PreconditionException>(kNoPart);
    return spPart->name();
}

} // namespace

// Allocated as one on first need, so an asset that uses neither carries just a null pointer.
struct Asset::Identity {
    GUID<Part> guid;
    Password password;
};

Asset::Asset(const SharedPtr<Part>& spPart)
    : PackagePart(spPart), _zURI(nameOf(spPart)), _spFolder(spPart->folder(true))
{}

Asset::~Asset()
{
    delete _pIdentity.load(std::memory_order_acquire);
}

// The reading reports a damaged GUID part only once the lock is free.
const ZELUUID& Asset::guid()
{
    // Declared before the lock and so destroyed after it, which is what delays the held reports
    // until the lock is released.
    const report::Held held;
    const BitLock lock(flags(), guidLock());
    // Only the first reading needs the part; a loaded GUID is answered without asking for it.
    return _guid().guid(_guid().isLoaded() ? nullptr : requirePart("zel::infrastructure::Asset::guid", 120).get());
}

bool Asset::isProtected()
{
    return requirePart("zel::infrastructure::Asset::isProtected", 130)->isProtected();
}

bool Asset::hasGuid()
{
    const SharedPtr<Part> spPart = part();
    const report::Held held;
    const BitLock lock(flags(), guidLock());
    // A loaded GUID counts without a look at the package. An asset with neither a loaded GUID nor
    // a part has none.
    return _guid().isLoaded() || (spPart && _guid().exists(spPart.get()));
}

SharedPtr<Asset::Part> Asset::guidPart() const
{
    const BitLock lock(flags(), guidLock());
    // Reads the pointer instead of calling `_identity`, so that a mere question does not allocate
    // a holder.
    const Identity* pIdentity = _pIdentity.load(std::memory_order_acquire);
    return pIdentity ? pIdentity->guid.part() : nullptr;
}

bool Asset::isGuidLoaded() const
{
    const BitLock lock(flags(), guidLock());
    const Identity* pIdentity = _pIdentity.load(std::memory_order_acquire);
    return pIdentity && pIdentity->guid.isLoaded();
}

bool Asset::isCompanion() const
{
    return isTied(part().get(), _zURI, tiesCompanion);
}

// Narrower than `isCompanion`, as metadata and reference ties do not count here. A null part gives
// false.
bool Asset::keepsIdentity(const SharedPtr<Part>& spPart)
{
    return spPart && isTied(spPart.get(), spPart->name(), tiesIdentity);
}

Password* Asset::passwordProxy()
{
    const BitLock lock(flags(), passwordLock());
    Identity* pIdentity = _pIdentity.load(std::memory_order_acquire);
    Password* pPassword = pIdentity ? &pIdentity->password : nullptr;
    // The holder may exist for the GUID alone, so a password counts as set only when it has both a
    // cipher and a mode.
    const bool bSet =
        pPassword && pPassword->cipher() != core::crypto::eNoCipher && pPassword->cipherMode() != core::crypto::eNoMode;
    return bSet ? pPassword : nullptr;
}

void Asset::setPassword(const void* pProxy, core::crypto::teCipher eCipher, core::crypto::teCipherMode eMode)
{
    // Prepared in a local, so that a refused proxy leaves the current password as it was.
    Password password;
    if (!password.initialize(pProxy, eCipher, eMode))
        raise<PostconditionException>(kInvalidProxy);
    setPassword(password);
}

void Asset::setPassword(const Password& password)
{
    const BitLock lock(flags(), passwordLock());
    _identity().password = password;
}

// Copies under a read key of the source and returns that key, so the caller determines how long it
// is held. The tests run from left to right: a missing key or a changed source is refused before
// the target is prepared for writing, and the target's data source is asked for only after that.
SharedPtr<core::thread::Key> Asset::_copyPartData(Asset& destination)
{
    const SharedPtr<Part> spTarget = destination.requirePart(kCopyFailed.zFunction, 270);
    const SharedPtr<Part> spPart = requirePart(kCopyFailed.zFunction, 270);
    const auto spSource = spPart->dataSource();
    SharedPtr<core::thread::Key> spKey = spSource ? spSource->key(core::thread::eRead) : nullptr;

    // A writer that came just before the key has given the part another source.
    if (!spKey || spPart->dataSource() != spSource || !spTarget->prepareForWrite() ||
        !spSource->copyTo(*spTarget->dataSource(), spKey))
        raise<IOException>(kCopyFailed, _zURI);
    return spKey;
}

void Asset::markCreated()
{
    setFlag(kCreated, true);
    setLoaded(true);
}

// The first thread to offer its holder gives it to the asset; another that offered one at the same time drops its own.
Asset::Identity& Asset::_identity()
{
    Identity* pFound = _pIdentity.load(std::memory_order_acquire);
    if (pFound)
        return *pFound;
    auto pIdentity = std::make_unique<Identity>();
    // A failed exchange loads the winner's pointer into `pFound`, and the unique pointer frees
    // this thread's holder. The strong form is needed, since a weak one may fail without a rival
    // and leave `pFound` null.
    if (!_pIdentity.compare_exchange_strong(pFound, pIdentity.get(), std::memory_order_acq_rel))
        return *pFound;
    // Ownership has passed to the asset, whose destructor deletes the holder; without the release
    // it would be deleted here.
    return *pIdentity.release();
}

// Called under the GUID lock.
GUID<Asset::Part>& Asset::_guid()
{
    return _identity().guid;
}

bool isMetadataRelationship(const WideString& zRelType)
{
    // The words must match as a pair: a reference of the standard kind, for instance, is not
    // listed.
    constexpr std::pair<const char16_t*, const char16_t*> kKinds[] = {{word::kzMetadata, word::kzDesign},
                                                                      {word::kzMetadata, word::kzStandard},
                                                                      {word::kzReference, word::kzDesign},
                                                                      {word::kzReference, word::kzDependency}};
    return std::ranges::any_of(
        kKinds, [&](const auto& kind) { return RelationshipType::isSystemType(zRelType, kind.first, kind.second); });
}

// The test of `Asset::isCompanion` for a bare part.
bool isCompanionPart(logical::package::Part& part)
{
    return isTied(&part, part.name(), tiesCompanion);
}

} // namespace zel::infrastructure
