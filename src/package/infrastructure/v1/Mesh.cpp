/*
 * Keeps the vertex sets of a mesh as typed children and gives positional access to the primitives
 * of each set. A set scans its container at construction into two lists: the eProperty primitives
 * of the "channels" table, and the eUInt32 primitives that lie directly on the container. Later
 * additions change the container first and then append to the list, so a position keeps its
 * meaning while the set lives.
 */
#include <veltrix/package/framework/Bindings.h>
#include <veltrix/package/infrastructure/v1/Mesh.h>

namespace veltrix::platform::package::infrastructure::v1 {
namespace {

using data::IPrimitive;
using data::ITable;
using Primitives = std::vector<SharedPtr<IPrimitive>>;

constexpr const char16_t* kzChannels = u"channels";

// Keeps the order of properties() and skips whatever is no primitive or has another value type. A
// null owner, as when there is no channels table yet, gives an empty list.
Primitives primitivesOf(const data::IPropertySet* pOwner, data::metadata::teValueType eType)
{
    Primitives found;
    if (pOwner == nullptr)
        return found;
    for (const SharedPtr<data::IProperty>& spProperty : pOwner->properties()) {
        SharedPtr<IPrimitive> spPrimitive = IPrimitive::to(spProperty);
        if (spPrimitive && spPrimitive->valueType() == eType)
            found.push_back(std::move(spPrimitive));
    }
    return found;
}

// An empty zLink leaves the primitive unlinked. The result is empty when nothing could be created,
// and both callers test for that.
SharedPtr<IPrimitive> createLinked(data::IPropertySet& owner, const WideString& zName,
                                   data::metadata::teValueType eType, const WideString& zLink)
{
    SharedPtr<IPrimitive> spPrimitive = owner.createPrimitive(zName, eType);
    if (spPrimitive && !zLink.isEmpty())
        spPrimitive->link(zLink);
    return spPrimitive;
}

} // namespace

SharedPtr<data::ITypeEnum> Mesh::vertexSets()
{
    SharedPtr<data::ITypeEnum> spVertexSets;
    children(spVertexSets, gfx::IVertexSet::_kID);
    return spVertexSets;
}

SharedPtr<gfx::IVertexSet> Mesh::vertexSet(const WideString& zName)
{
    return find<gfx::IVertexSet>(zName);
}

SharedPtr<gfx::IVertexSet> Mesh::createVertexSet(const WideString& zName)
{
    return child<gfx::IVertexSet>(zName);
}

VSet::VSet(data::IDriver& driver, SharedPtr<data::IContainer> spContainer, unsigned nVersion, bool bCreated)
    : DataObject(driver, std::move(spContainer), nVersion, bCreated),
      _channels(primitivesOf(ITable::to(container()->property(kzChannels)).get(), data::metadata::eProperty)),
      _arrays(primitivesOf(container(), data::metadata::eUInt32))
{}

std::uint32_t VSet::channelCount() const
{
    return static_cast<std::uint32_t>(_channels.size());
}

std::uint32_t VSet::arrayCount() const
{
    return static_cast<std::uint32_t>(_arrays.size());
}

// Positions past the end give null: with three channels, 2 is the last one that finds something.
IPrimitive* VSet::channel(std::uint32_t nPosition) const
{
    return nPosition < _channels.size() ? _channels[nPosition].get() : nullptr;
}

IPrimitive* VSet::array(std::uint32_t nPosition) const
{
    return nPosition < _arrays.size() ? _arrays[nPosition].get() : nullptr;
}

bool VSet::addArray(std::uint32_t nLeadingValue, const WideString& zName, const WideString& zLink)
{
    SharedPtr<IPrimitive> spArray = createLinked(*container(), zName, data::metadata::eUInt32, zLink);
    if (!spArray)
        return false;
    if (!data::framework::ValueBinding(*spArray, _driver.uriResolver()).write(&nLeadingValue, 0, 1)) {
        // Without its leading value the array is of no use, so the property is taken out again and
        // the container holds nothing that _arrays does not list.
        container()->removeProperty(zName);
        return false;
    }
    _arrays.push_back(std::move(spArray));
    return true;
}

bool VSet::addChannel(const WideString& zName, const WideString& zFormat, const WideString& zLink)
{
    // The table is made together with the first channel, so a set without channels need not have
    // one.
    SharedPtr<ITable> spTable = ITable::to(container()->property(kzChannels));
    if (!spTable)
        spTable = container()->createTable(kzChannels);
    SharedPtr<IPrimitive> spChannel =
        spTable ? createLinked(*spTable, zName, data::metadata::eProperty, zLink) : nullptr;
    if (!spChannel)
        return false;

    data::framework::ArrayBinding(*spChannel, _driver.schemaLocator(), _driver.uriResolver()).format(zFormat);
    _channels.push_back(std::move(spChannel));
    return true;
}

} // namespace veltrix::platform::package::infrastructure::v1
