#pragma once

#include <veltrix/core/thread/SpinLock.h>
#include <zel/Types.h>
#include <zel/design/infrastructure/LoadOnce.h>
#include <zel/logical/package/Forward.h>

#include <atomic>
#include <cstddef>
#include <cstdint>

namespace zel::infrastructure {

/// An element of a design that lives in one logical part. Whatever needs the part throws `PreconditionException` when
/// there is none, as after the element was destroyed. Safe on any thread.
class ZEL_API PackagePart {
public:
    using Part = logical::package::Part;

    /// The bits of `flags`. The locks among them are taken with `BitLock` on their capabilities below, and the others
    /// change through `setFlag`.
    enum teFlag : std::uint64_t {
        kFlagA = 0x1,
        kFlagB = 0x2,
        kRelationshipLock = 0x4,
        kCreated = 0x8,
        kPasswordLock = 0x80,
        kThumbnailLock = 0x1000,
        kGuidLock = 0x2000
    };

    explicit PackagePart(SharedPtr<Part> spPart = {});
    PackagePart(const PackagePart&) = delete;
    PackagePart& operator=(const PackagePart&) = delete;
    virtual ~PackagePart();

    /// New streams as `IDesignResource` describes them. The caller deletes them.
    ZEL_NODISCARD virtual IDataReader* createDataReader(std::size_t nCacheSize);
    ZEL_NODISCARD virtual IDataReadStream* createDataReadStream(std::size_t nCacheSize);
    ZEL_NODISCARD virtual IDataWriter* createDataWriter();
    ZEL_NODISCARD virtual IDataStream* createDataStream();
    virtual std::int64_t length();

    /// Replaces the part, or clears it, and answers the new one.
    virtual SharedPtr<Part> part(SharedPtr<Part> spPart);
    virtual SharedPtr<Part> part() const;

    /// The part's short name and its full one.
    virtual WideString name() const;
    virtual WideString uniqueName() const;

    /// The kind of element as relationship types spell it, such as "design-segment-1.0". Set once, before the element
    /// is shared and before it is read.
    virtual void elementSpec(const WideString& zSpec);
    virtual WideString elementSpec() const;

    /// The state of `contentsLoad`.
    virtual bool setLoaded(bool bLoaded) { return _contentsLoad.setLoaded(bLoaded); }
    virtual bool isLoaded() const { return _contentsLoad.isLoaded(); }
    virtual bool claimLoading(bool bClaim) { return _contentsLoad.claimLoading(bClaim); }
    virtual bool isLoading() const { return _contentsLoad.isLoading(); }

    /// Two flags for the client's own services. The setters answer the value before.
    virtual bool setFlagA(bool bSet) { return setFlag(kFlagA, bSet); }
    virtual bool isFlagA() const { return isFlag(kFlagA); }
    virtual bool setFlagB(bool bSet) { return setFlag(kFlagB, bSet); }
    virtual bool isFlagB() const { return isFlag(kFlagB); }

    /// Brings what the element holds into the network.
    LoadOnce& contentsLoad() { return _contentsLoad; }

    core::thread::FlagWord& flags() const { return _nFlags; }

    template <std::uint64_t nBit>
    using LockBit = core::thread::LockBit<nBit>;
    /// Held while the user-defined relationships between this asset and another, and their back links, change, so
    /// that two edits of one pair never interleave. Taken in the order of the assets' addresses.
    const LockBit<kRelationshipLock>& relationshipLock() const ZEL_RETURN_CAPABILITY(_relationshipLock)
    {
        return _relationshipLock;
    }
    /// Held while the asset's thumbnail relationship and its link in the network are read or replaced.
    const LockBit<kThumbnailLock>& thumbnailLock() const ZEL_RETURN_CAPABILITY(_thumbnailLock)
    {
        return _thumbnailLock;
    }

    /// The part, or the exception in the name (a literal) and at the line of the function that needs it.
    SharedPtr<Part> requirePart(const char* zFunction, unsigned nLine) const;

protected:
    /// Sets or clears a bit of `flags` that is no lock, and answers whether it was set before.
    bool setFlag(std::uint64_t nBit, bool bSet)
    {
        return ((bSet ? _nFlags.fetch_or(nBit) : _nFlags.fetch_and(~nBit)) & nBit) != 0;
    }
    bool isFlag(std::uint64_t nBit) const { return (_nFlags & nBit) != 0; }

    /// Guards an asset's GUID.
    const LockBit<kGuidLock>& guidLock() const ZEL_RETURN_CAPABILITY(_guidLock) { return _guidLock; }
    /// Guards an asset's password.
    const LockBit<kPasswordLock>& passwordLock() const ZEL_RETURN_CAPABILITY(_passwordLock) { return _passwordLock; }

private:
    static constexpr std::uint64_t kPartLock = 0x4000;

    SharedPtr<Part> _spPart ZEL_GUARDED_BY(_partLock);
    WideString _zElementSpec;
    LoadOnce _contentsLoad;
    /// The bits above, and in the upper half a count that `Asset` keeps there.
    mutable core::thread::FlagWord _nFlags = 0;
    [[no_unique_address]] LockBit<kPartLock> _partLock;
    [[no_unique_address]] LockBit<kRelationshipLock> _relationshipLock;
    [[no_unique_address]] LockBit<kThumbnailLock> _thumbnailLock;
    [[no_unique_address]] LockBit<kGuidLock> _guidLock;
    [[no_unique_address]] LockBit<kPasswordLock> _passwordLock;
};

} // namespace zel::infrastructure
