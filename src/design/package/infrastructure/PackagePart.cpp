/*
 * Gives an element access to the data and names of its logical part, and holds its element spec.
 * The part may be null or be exchanged at run time, so methods that need it go through
 * `requirePart`, which copies the pointer under a bit lock and raises if it is null. Each call
 * thus works on one part even if another thread swaps it meanwhile. Readers, writers and streams
 * are handed out as raw pointers that this object does not keep. The spec must be set before it is
 * read, and can be set only once.
 */
#include <veltrix/core/io/CachedDataReadStream.h>
#include <zel/design/infrastructure/PackagePart.h>
#include <zel/logical/datasource/PartStreams.h>
#include <zel/logical/package/Part.h>

namespace zel::infrastructure {
namespace {

using core::io::CachedDataReadStream;
using core::thread::BitLock;
using namespace logical::datasource;

constexpr const char* kzPath = "src/design/package/infrastructure/PackagePart";
constexpr Message kSpecUnset{"!_spzElementSpec.isEmpty()", "zel::infrastructure::PackagePart::elementSpec", kzPath, 95};
constexpr Message kSpecSet{"_spzElementSpec.isEmpty()", "zel::infrastructure::PackagePart::elementSpec", kzPath, 102};

// A cache size of 0 gives the bare reader; any other size wraps it in a cache that takes it over.
std::unique_ptr<IDataReadStream> readerOn(const SharedPtr<logical::package::Part>& spPart, std::size_t nCacheSize)
{
    auto pReader = std::make_unique<PartReader>(spPart);
    if (nCacheSize == 0)
        return pReader;
    return std::make_unique<CachedDataReadStream>(std::move(pReader), nCacheSize);
}

} // namespace

PackagePart::PackagePart(SharedPtr<Part> spPart) : _spPart(std::move(spPart)) {}

PackagePart::~PackagePart() = default;

IDataReader* PackagePart::createDataReader(std::size_t nCacheSize)
{
    // `release` gives up ownership, so the caller has to dispose of the reader.
    return readerOn(requirePart("zel::infrastructure::PackagePart::createDataReader", 109), nCacheSize).release();
}

IDataReadStream* PackagePart::createDataReadStream(std::size_t nCacheSize)
{
    return readerOn(requirePart("zel::infrastructure::PackagePart::createDataReadStream", 139), nCacheSize).release();
}

// The writer makes the part writable when it is opened, so one that is never opened costs no bytes.
IDataWriter* PackagePart::createDataWriter()
{
    return new PartWriter(requirePart("zel::infrastructure::PackagePart::createDataWriter", 164));
}

IDataStream* PackagePart::createDataStream()
{
    const SharedPtr<Part> spPart = requirePart("zel::infrastructure::PackagePart::createDataStream", 183);
    // Unlike the writer, the part is prepared at once, and a refusal gives null instead of an
    // exception.
    return spPart->prepareForReadWrite() ? new PartStream(spPart) : nullptr;
}

std::int64_t PackagePart::length()
{
    return requirePart("zel::infrastructure::PackagePart::length", 209)->size();
}

SharedPtr<PackagePart::Part> PackagePart::part(SharedPtr<Part> spPart)
{
    // After the swap the argument holds the old part. It is destroyed after the lock, so a last
    // reference is not dropped while the bit is held.
    const BitLock lock(_nFlags, _partLock);
    _spPart.swap(spPart);
    return _spPart;
}

SharedPtr<PackagePart::Part> PackagePart::part() const
{
    const BitLock lock(_nFlags, _partLock);
    return _spPart;
}

WideString PackagePart::name() const
{
    return requirePart("zel::infrastructure::PackagePart::name", 71)->shortName();
}

WideString PackagePart::uniqueName() const
{
    return requirePart("zel::infrastructure::PackagePart::uniqueName", 82)->name();
}

void PackagePart::elementSpec(const WideString& zSpec)
{
    // Emptiness marks the spec as unset, so storing an empty one leaves it open to be set later.
    if (!_zElementSpec.isEmpty())
        raise<PreconditionException>(kSpecSet);
    _zElementSpec = zSpec;
}

WideString PackagePart::elementSpec() const
{
    if (_zElementSpec.isEmpty())
        raise<PreconditionException>(kSpecUnset);
    return _zElementSpec;
}

SharedPtr<PackagePart::Part> PackagePart::requirePart(const char* zFunction, unsigned nLine) const
{
    // Works on a copy, so the part tested here is the part returned.
    SharedPtr<Part> spPart = part();
    if (!spPart)
        raise<PreconditionException>({"_spPart", zFunction, kzPath, nLine});
    return spPart;
}

} // namespace zel::infrastructure
