#include "data/Handle.h"
#include "data/ValueTypes.h"

#include <veltrix/data/metadata/ISchemaLocator.h>

#include <algorithm>

namespace veltrix::platform::data {
namespace {

SharedPtr<IContainer> ownerOf(const Handle& property)
{
    const auto guard = property.guard();
    Node* pOwner = property.spNode->parent();
    while (pOwner != nullptr && !pOwner->isContainer())
        pOwner = pOwner->parent();
    return property.wrapContainer(pOwner != nullptr ? pOwner->shared_from_this() : nullptr);
}

/// No value has more elements, and with no more the byte counts cannot overflow.
constexpr std::uint64_t kMaxElements = IDataStore::kMaxRecordSize;

class Primitive final : public IPrimitive {
public:
    explicit Primitive(Handle handle) : _handle(std::move(handle)) {}

    teKind kind() const override { return ePrimitive; }
    WideString name() const override { return WideString(_node().record().zName); }
    SharedPtr<IContainer> owner() const override { return ownerOf(_handle); }
    const SharedPtr<IDataStore>& dataStore() const override { return _handle.spStore; }

    metadata::teValueType valueType() const override { return _node().record().eValueType; }
    std::uint32_t elementSize() const override { return findValueType(valueType())->nElementSize; }
    std::uint64_t count() const override { return size() / elementSize(); }

    std::uint64_t size() const override
    {
        const auto guard = _handle.guard();
        return _node().value().size();
    }

    WideString format() const override { return _text(&NodeRecord::zType); }
    bool format(const WideString& zSchemaType) override { return _setText(&NodeRecord::zType, zSchemaType); }
    WideString link() const override { return _text(&NodeRecord::zLink); }
    bool link(const WideString& zResource) override { return _setText(&NodeRecord::zLink, zResource); }

    bool read(void* pBuffer, std::uint64_t nFirst, std::uint64_t nCount) const override
    {
        const auto guard = _handle.guard();
        if (pBuffer == nullptr || nFirst > count() || nCount > count() - nFirst)
            return false;
        std::copy_n(_node().value().data() + nFirst * elementSize(), nCount * elementSize(),
                    static_cast<std::byte*>(pBuffer));
        return true;
    }

    bool write(const void* pBuffer, std::uint64_t nFirst, std::uint64_t nCount) override
    {
        const auto guard = _handle.guard();
        return pBuffer != nullptr && nFirst <= kMaxElements && nCount <= kMaxElements &&
               _node().write(nFirst * elementSize(), {static_cast<const std::byte*>(pBuffer), nCount * elementSize()});
    }

    bool resize(std::uint64_t nCount) override
    {
        const auto guard = _handle.guard();
        return nCount <= kMaxElements && _node().resize(nCount * elementSize());
    }

private:
    Node& _node() const { return *_handle.spNode; }

    WideString _text(std::u16string NodeRecord::*pField) const
    {
        const auto guard = _handle.guard();
        return WideString(_node().record().*pField);
    }

    bool _setText(std::u16string NodeRecord::*pField, const WideString& zText)
    {
        const auto guard = _handle.guard();
        return _node().setText(pField, zText.view());
    }

    Handle _handle;
};

class Table final : public PropertySet<ITable> {
public:
    using PropertySet::PropertySet;

    teKind kind() const override { return eTable; }
    SharedPtr<IContainer> owner() const override { return ownerOf(_handle); }

    bool viewAs(const ISchemaType& type) override
    {
        const auto guard = _handle.guard();
        return _node().setText(&NodeRecord::zLink, type.name().view());
    }
};

} // namespace

SharedPtr<IProperty> Handle::wrapProperty(NodePtr spProperty) const
{
    if (!spProperty)
        return {};
    if (spProperty->record().eKind == NodeKind::eTable)
        return makeShared<Table>(Handle{spStore, std::move(spProperty)});
    return makeShared<Primitive>(Handle{spStore, std::move(spProperty)});
}

IPrimitive* IPrimitive::to(IProperty* pProperty)
{
    return dynamic_cast<IPrimitive*>(pProperty);
}

SharedPtr<IPrimitive> IPrimitive::to(const SharedPtr<IProperty>& spProperty)
{
    return dynamicCast<IPrimitive>(spProperty);
}

ITable* ITable::to(IProperty* pProperty)
{
    return dynamic_cast<ITable*>(pProperty);
}

SharedPtr<ITable> ITable::to(const SharedPtr<IProperty>& spProperty)
{
    return dynamicCast<ITable>(spProperty);
}

} // namespace veltrix::platform::data
