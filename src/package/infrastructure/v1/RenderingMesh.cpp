/*
 * Presents one vertex set of a mesh as a list of channels and a list of tessellations. The
 * constructor opens the mesh, picks or makes its geometry and binds a tessellation to each stored
 * array, while channels go through a ChannelList over the same geometry. A new tessellation first
 * becomes an array of the geometry and is then bound to it.
 */
#include "package/infrastructure/v1/ChannelList.h"
#include "package/infrastructure/v1/TessellationImpl.h"

#include <veltrix/package/infrastructure/v1/RenderingMesh.h>

namespace veltrix::platform::package::infrastructure::v1 {
namespace {

// Takes the set that the enumeration starts with, or makes "default" if there is none. The result
// is empty without a mesh.
SharedPtr<gfx::IVertexSet> geometryOf(gfx::IMesh* pMesh)
{
    if (pMesh == nullptr)
        return {};
    SharedPtr<data::IType> spFirst;
    if (pMesh->vertexSets()->current(spFirst))
        return dynamicCast<gfx::IVertexSet>(spFirst);
    return pMesh->createVertexSet(u"default");
}

} // namespace

RenderingMesh::RenderingMesh(data::IDriver& driver, SharedPtr<data::IContainer> spContainer, unsigned nVersion,
                             bool bCreated)
    : DataObject(driver, std::move(spContainer), nVersion, bCreated),
      _spMesh(data::framework::createObject<gfx::IMesh>(driver, container(), {})),
      _spGeometry(geometryOf(_spMesh.get())),
      _pChannels(std::make_unique<ChannelList>(_spGeometry))
{
    for (std::uint32_t nArray = 0; _spGeometry && nArray < _spGeometry->arrayCount(); ++nArray)
        _bindTessellation(nArray, true);
}

RenderingMesh::~RenderingMesh() = default;

std::uint32_t RenderingMesh::channelCount() const
{
    return _pChannels->count();
}

std::uint32_t RenderingMesh::tessellationCount() const
{
    return static_cast<std::uint32_t>(_tessellations.size());
}

RenderingMesh::Channel* RenderingMesh::channel(std::uint32_t nPosition)
{
    return _pChannels->at(nPosition);
}

RenderingMesh::Tessellation* RenderingMesh::tessellation(std::uint32_t nPosition)
{
    // A position past the end gets the placeholder, as does a failed addTessellation().
    return nPosition < _tessellations.size() ? _tessellations[nPosition].get() : TessellationImpl::placeholder();
}

RenderingMesh::Tessellation* RenderingMesh::addTessellation(std::uint32_t nDegree, const WideString& zName,
                                                            const WideString& zLink)
{
    if (!_spGeometry || !_spGeometry->addArray(nDegree, zName, zLink))
        return TessellationImpl::placeholder();
    // The geometry appends, so the new array is the last one: after a third is added, its position
    // is 2.
    Tessellation& tessellation = _bindTessellation(_spGeometry->arrayCount() - 1, false);
    tessellation.resize(0);
    return &tessellation;
}

RenderingMesh::Channel* RenderingMesh::addChannel(const WideString& zFormat, const WideString& zLink)
{
    return _pChannels->add(zFormat, zLink);
}

RenderingMesh::Tessellation& RenderingMesh::_bindTessellation(std::uint32_t nArray, bool bStored)
{
    // The array must exist, as its pointer is dereferenced untested. Each tessellation is
    // allocated on its own, so pointers handed out earlier survive growth of the list.
    return *_tessellations.emplace_back(
        std::make_unique<TessellationImpl>(_spMesh, *_spGeometry->array(nArray), _driver.uriResolver(), bStored));
}

} // namespace veltrix::platform::package::infrastructure::v1
