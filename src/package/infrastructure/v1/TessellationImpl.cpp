/*
 * Presents an index array as primitives of one degree, with an optional set of attributes. The
 * constructor reads the degree, reports damage in a stored array and asks the mesh for the vertex
 * set that bears the array's name. AttributesImpl wraps that set, and its mapping is again a
 * TessellationImpl, but one without a mesh, so the nesting ends there. Shared placeholders stand
 * in for a missing tessellation or attribute set.
 */
#include "package/infrastructure/v1/TessellationImpl.h"

#include "package/infrastructure/v1/ChannelList.h"

namespace veltrix::platform::package::infrastructure::v1 {
namespace {

using Attributes = gfx::IRenderingMesh::Attributes;
using Channel = gfx::IRenderingMesh::Channel;
using Tessellation = gfx::IRenderingMesh::Tessellation;

/// The most indices whose size in bytes `read` can tell.
constexpr std::uint64_t kMaxIndices = std::numeric_limits<std::uint32_t>::max() / sizeof(std::uint32_t);

/// Over a vertex set that has an index array, the first of which is the mapping. Without one it is the placeholder.
class AttributesImpl final : public Attributes {
public:
    /// The mapping was stored unless it has just been added.
    AttributesImpl(const SharedPtr<gfx::IVertexSet>& spVertexSet, bool bStoredMapping) : _channels(spVertexSet)
    {
        // Taking array(0) requires a set with at least one array, which _linkAttributes ensures
        // before it makes this object.
        if (spVertexSet)
            _pMapping = std::make_unique<TessellationImpl>(
                nullptr, *spVertexSet->array(0), spVertexSet->typeInfo()->driver()->uriResolver(), bStoredMapping);
    }

    bool isNull() const override { return !_pMapping; }
    Tessellation* mapping() override { return _pMapping.get(); }
    std::uint32_t channelCount() const override { return _channels.count(); }
    Channel* channel(std::uint32_t nPosition) override { return _channels.at(nPosition); }

    Channel* addChannel(const WideString& zFormat, const WideString& zLink) override
    {
        return _channels.add(zFormat, zLink);
    }

private:
    ChannelList _channels;
    std::unique_ptr<Tessellation> _pMapping;
};

Attributes* placeholderAttributes()
{
    // One object made on first use and shared by all callers, who must not delete it. Its
    // mapping() is a null pointer.
    static AttributesImpl attributes(nullptr, false);
    return &attributes;
}

class NullTessellation final : public Tessellation {
public:
    bool isNull() const override { return true; }
    std::uint32_t degree() const override { return 0; }
    std::uint32_t count() const override { return 0; }
    void release() override {}
    const std::uint32_t* data() const override { return nullptr; }
    Attributes* attributes() override { return placeholderAttributes(); }
    Attributes* createAttributes() override { return placeholderAttributes(); }
    std::uint32_t read(std::uint32_t) override { return 0; }
    bool write(const std::uint32_t*, std::uint32_t, std::uint32_t) override { return false; }
    bool resize(std::uint32_t) override { return false; }
};

} // namespace

Tessellation* TessellationImpl::placeholder()
{
    static NullTessellation tessellation;
    return &tessellation;
}

// The optional is built as an argument, so the part is looked up before the other constructor
// initialises _binding.
TessellationImpl::TessellationImpl(SharedPtr<gfx::IMesh> spMesh, data::IPrimitive& array, data::IURIResolver* pResolver,
                                   bool bStored)
    : TessellationImpl(std::move(spMesh), array, pResolver,
                       bStored ? std::optional<StoredValue>(std::in_place, array, pResolver) : std::nullopt)
{}

TessellationImpl::TessellationImpl(SharedPtr<gfx::IMesh> spMesh, data::IPrimitive& array, data::IURIResolver* pResolver,
                                   const std::optional<StoredValue>& stored)
    : _spMesh(std::move(spMesh)), _zName(array.name()), _binding(array, pResolver)
{
    // An unreadable degree becomes 0, which makes count() return 0 and _canHold refuse.
    if (!_binding.read(&_nDegree, 0, 1))
        _nDegree = 0;
    if (stored)
        _reportDamage(*stored);
    if (_spMesh)
        _linkAttributes(_spMesh->vertexSet(_zName));
}

std::uint32_t TessellationImpl::count() const
{
    const std::uint64_t nElements = _binding.count();
    // With degree 3, 7 elements give (7 - 1) / 3 = 2 primitives. The tests for 0 prevent a
    // division by zero and an unsigned wrap below zero.
    return _nDegree != 0 && nElements != 0 ? narrowOrZero((nElements - 1) / _nDegree) : 0;
}

Attributes* TessellationImpl::attributes()
{
    return _pAttributes ? _pAttributes.get() : placeholderAttributes();
}

Attributes* TessellationImpl::createAttributes()
{
    // Attributes that exist are kept, so a repeated call returns the same object. A mapping has no
    // mesh and gets the placeholder.
    if (!_pAttributes && _spMesh)
        _linkAttributes(_spMesh->createVertexSet(_zName));
    return attributes();
}

std::uint32_t TessellationImpl::read(std::uint32_t nFirst)
{
    const std::uint32_t nTotal = count();
    if (nFirst > nTotal)
        return 0;
    // For 2 primitives of degree 3 and nFirst 1 this is 7 - 4 = 3 indices. An nFirst equal to the
    // total gives 0.
    const std::uint64_t nIndices = _start(nTotal) - _start(nFirst);
    return _block.fill(nIndices,
                       [&](std::uint32_t* pIndices) { return _binding.read(pIndices, _start(nFirst), nIndices); });
}

bool TessellationImpl::write(const std::uint32_t* pIndices, std::uint32_t nFirst, std::uint32_t nCount)
{
    // The sum is formed in 64 bits, so a large nFirst cannot wrap round and pass the limit.
    return nCount != 0 && _canHold(std::uint64_t{nFirst} + nCount) &&
           _binding.write(pIndices, _start(nFirst), std::uint64_t{_nDegree} * nCount);
}

bool TessellationImpl::resize(std::uint32_t nCount)
{
    // Two primitives of degree 3 need _start(2) = 7 elements. The degree is written to element 0
    // again after the resize.
    return _canHold(nCount) && _binding.resize(_start(nCount)) && _binding.write(&_nDegree, 0, 1);
}

void TessellationImpl::_reportDamage(const StoredValue& stored) const
{
    // The order matters: a missing part is named as such before its lack of a degree is, and
    // degree 0 is ruled out before the modulo. Six elements of degree 3 are reported, as 5 % 3 is
    // 2.
    if (stored.isMissing())
        stored.reportBytes("The part of a mesh tessellation is missing");
    else if (_nDegree == 0)
        stored.reportBytes("A mesh tessellation has no degree");
    else if (!_binding.isWhole() || (_binding.count() - 1) % _nDegree != 0)
        stored.reportBytes("A mesh tessellation is cut inside a primitive");
}

bool TessellationImpl::_canHold(std::uint64_t nPrimitives) const
{
    // Dividing the limit avoids a product that could overflow. Degree 3 allows 357913941
    // primitives.
    return _nDegree != 0 && nPrimitives <= kMaxIndices / _nDegree;
}

void TessellationImpl::_linkAttributes(SharedPtr<gfx::IVertexSet> spVertexSet)
{
    // Determined before addArray, so that a mapping added just now is not examined for damage. If
    // adding it fails, attributes() goes on returning the placeholder.
    const bool bStored = spVertexSet && spVertexSet->arrayCount() != 0;
    if (bStored || (spVertexSet && spVertexSet->addArray(1, u"mapping", {})))
        _pAttributes = std::make_unique<AttributesImpl>(spVertexSet, bStored);
}

} // namespace veltrix::platform::package::infrastructure::v1
