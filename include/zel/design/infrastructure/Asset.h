#pragma once

#include <veltrix/core/crypto/Algorithms.h>
#include <veltrix/core/thread/Gate.h>
#include <zel/design/Interfaces.h>
#include <zel/design/infrastructure/PackagePart.h>
#include <zel/design/infrastructure/RelationshipDescriptor.h>

#include <atomic>
#include <memory>

namespace zel::infrastructure {

template <class Owner>
class GUID;
class Password;

/// The element behind a component, segment or resource: a part with a GUID and protection settings.
class ZEL_API Asset : public PackagePart {
public:
    using teElement = RelationshipDescriptor::teElement;

    ~Asset() override;

    /// Read from the GUID part, which the first call makes when there is none. Throws `PostconditionException` when
    /// that holds no UUID, and `IllegalStateException` when something else has its name.
    virtual const ZELUUID& guid();
    virtual bool isProtected();

    /// The logical folder that holds the asset's part.
    virtual SharedPtr<logical::package::Folder> folder() const { return _spFolder; }

    /// Counts a walk of the driver below this asset in, or with `bRelease` out. Nobody needs to wait for one.
    virtual void busy(bool bRelease) { flags() += bRelease ? -knBusyUnit : knBusyUnit; }
    virtual bool isIdle() const { return (flags() >> knBusyShift) == 0; }

    /// The name of the part, also after the asset was destroyed.
    virtual WideString URI() const { return _zURI; }
    virtual teElement elementType() const { return RelationshipDescriptor::eAsset; }

    /// Whether `guid` has anything to read. Creates nothing.
    virtual bool hasGuid();
    /// Empty until `guid` or `hasGuid` has found or made it.
    SharedPtr<Part> guidPart() const;
    /// Whether `guid` has answered before.
    bool isGuidLoaded() const;

    /// Whether the part keeps the metadata, references, GUID or password of the asset beside it or of the one that
    /// holds its folder. Such a part never has any of these, nor a thumbnail, of its own.
    bool isCompanion() const;
    /// Whether a part keeps the GUID or password of the asset beside it. Such a part is never an asset itself.
    static bool keepsIdentity(const SharedPtr<Part>& spPart);

    /// The password that the asset holds; null until one with a cipher and a mode is set.
    Password* passwordProxy();
    /// Throws `PostconditionException` without a proxy or a cipher.
    void setPassword(const void* pProxy, core::crypto::teCipher eCipher, core::crypto::teCipherMode eMode);
    /// One that was never initialised leaves the asset without.
    void setPassword(const Password& password);

    /// Gives the destination a copy of this asset's bytes. Throws `IOException` unless all of them arrive.
    /// The copy stays true while the key is held, since that keeps writers off this asset.
    SharedPtr<core::thread::Key> _copyPartData(Asset& destination);

    /// Bring the asset's user-defined relationships, its thumbnail and its references into the network.
    LoadOnce& relationshipsLoad() { return _relationshipsLoad; }
    LoadOnce& thumbnailLoad() { return _thumbnailLoad; }
    LoadOnce& referencesLoad() { return _referencesLoad; }

    /// Says that the asset is new, so that no contents are loaded for it. The three loads above stay to be run: a move
    /// may yet give it stored relationships and references.
    void markCreated();
    bool isCreated() const { return isFlag(kCreated); }

protected:
    explicit Asset(const SharedPtr<Part>& spPart);

private:
    /// The walks are counted in the upper half of `flags`, which an asset keeps anyway: an addition there leaves the
    /// bits below as they are.
    static constexpr int knBusyShift = 32;
    static constexpr std::uint64_t knBusyUnit = std::uint64_t{1} << knBusyShift;

    /// The GUID and the password, made together when either is first needed, since most assets are never asked for
    /// theirs. Each is guarded by its own lock bit, so the holder is made without either and never replaced.
    struct Identity;

    Identity& _identity();
    GUID<Part>& _guid() ZEL_REQUIRES(guidLock());

    const WideString _zURI;
    const SharedPtr<logical::package::Folder> _spFolder;
    /// Owned: the destructor deletes it.
    std::atomic<Identity*> _pIdentity = nullptr;
    LoadOnce _relationshipsLoad;
    LoadOnce _thumbnailLoad;
    LoadOnce _referencesLoad;
};

/// Whether a relationship of this type ties an asset to a part that keeps its metadata or its references.
ZEL_API bool isMetadataRelationship(const WideString& zRelType);

/// `Asset::isCompanion` for a part that may have no asset.
ZEL_API bool isCompanionPart(logical::package::Part& part);

} // namespace zel::infrastructure
