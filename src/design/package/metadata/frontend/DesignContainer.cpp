/*
 * Puts the public container interfaces on top of records in a data store. A handle holds an item,
 * which is a store with an offset, and the operations that read or change records take the store's
 * guard first. Those that make a change then call requireChangeable before they touch a record.
 * Navigation goes through makeHandle, which picks the handle class from the record's kind. Handles
 * leave as raw pointers released from a unique_ptr, so the receiver owns them.
 */
#include "design/package/metadata/frontend/Toplevel.h"
#include "design/package/metadata/record/Cache.h"
#include "design/package/metadata/schema/Property.h"
#include "design/package/metadata/schema/Table.h"

#include <zel/design/metadata/IDesignContainer.h>

namespace zel::data {
namespace {

using Record::Kind;
using Record::kindAt;

/// Null unless the record is a primitive or a table. The caller holds the guard.
std::unique_ptr<IDesignContainer> makeHandle(IDataStore& store, Offset nOffset);

/// What the handles on tables and on primitives share.
template <class ItemType, IDesignContainer::teType keType>
class DesignContainer : public IDesignContainer, public PooledObject {
public:
    /// Takes what the item takes: a store, and an offset or what makes a new record. The caller holds the guard.
    template <class... Arguments>
    explicit DesignContainer(IDataStore& store, const Arguments&... arguments) : _item(store, arguments...)
    {}

    Offset offset() const { return _item.offset(); }

    WideString name() const override
    {
        const auto guard = _store().guard();
        return _item.name();
    }

    teType type() const override { return keType; }

    // The new name is set through the parent, whose kind is checked first. A record that lies in
    // neither a table nor a container keeps its name, and the answer is false.
    bool rename(const WideString& zName) override
    {
        const auto guard = _store().guard();
        Record::requireChangeable(_store());
        return (_parentIs(Kind::eTable) || _parentIs(Kind::eContainer)) &&
               Metadata::Set(_store(), _item.parent()).rename(_item.name(), zName);
    }

    // A table that lies directly in a container has a parent record, but not one of kind eTable,
    // so the answer is null there as well.
    IDesignContainer* parent() override
    {
        const auto guard = _store().guard();
        return _parentIs(Kind::eTable) ? makeHandle(_store(), _item.parent()).release() : nullptr;
    }

protected:
    IDataStore& _store() const { return _item.store(); }

    ItemType _item;

private:
    // The BADOFF test has to come first, since kindAt needs a real offset. Callers hold the guard.
    bool _parentIs(Kind eKind) const { return _item.parent() != BADOFF && kindAt(_store(), _item.parent()) == eKind; }
};

class DesignPrimitive final : public DesignContainer<Design::Primitive, IDesignContainer::ePrimitive>,
                              public IDesignPrimitive {
public:
    using DesignContainer::DesignContainer;

    IDesignContainer* container() override { return this; }

    void set(const void* pData) override
    {
        const auto guard = _store().guard();
        Record::requireChangeable(_store());
        _item.setValueData(pData);
    }
};

class DesignTable final : public DesignContainer<Design::Table, IDesignContainer::eTable>, public IDesignTable {
public:
    using DesignContainer::DesignContainer;

    IDesignContainer* container() override { return this; }

    // A path that leads nowhere resolves to BADOFF, which makeHandle turns into null.
    IDesignContainer* member(const WideString& zPath) override
    {
        const auto guard = _store().guard();
        return makeHandle(_store(), _item.resolve(zPath)).release();
    }

    bool conforms(const WideString& zDefinitionPath) override
    {
        const auto guard = _store().guard();
        return Metadata::Root(_store()).conforms(offset(), zDefinitionPath);
    }

    IDesignPrimitive* createPrimitive(const WideString& zName, ValueType eType) override
    {
        // The name is passed twice: first for the check that it is free, then after the type as an
        // argument for the new record.
        return isStorable(eType) ? _create<DesignPrimitive>(zName, eType, zName).release() : nullptr;
    }

    IDesignTable* createTable(const WideString& zName, const WideString& zBase) override
    {
        // Held across _create, which takes the guard a second time on the same thread, so that
        // creating the table and setting up its inheritance are one step for other users of the
        // store.
        const auto guard = _store().guard();
        auto pTable = _create<DesignTable>(zName, zName, zBase);
        if (pTable && !zBase.isEmpty())
            pTable->_item.inheritLater();
        return pTable.release();
    }

    bool remove(const WideString& zName) override
    {
        const auto guard = _store().guard();
        Record::requireChangeable(_store());
        return _item.remove(zName);
    }

    unsigned int count() const override
    {
        const auto guard = _store().guard();
        return _item.count();
    }

    IDesignContainer* member(unsigned int nIndex) override
    {
        const auto guard = _store().guard();
        return makeHandle(_store(), _item.offsetAt(nIndex)).release();
    }

private:
    template <class Handle, class... Arguments>
    std::unique_ptr<Handle> _create(const WideString& zName, const Arguments&... arguments)
    {
        const auto guard = _store().guard();
        Record::requireChangeable(_store());
        // Both lookups must find nothing, so a duplicate name answers null. This is asked before
        // the handle is made, because making the handle already makes its record.
        if (_item.resolve(zName) != BADOFF || _item.find(zName) != BADOFF)
            return nullptr;

        auto pHandle = std::make_unique<Handle>(_store(), arguments...);
        // The new record is not a member of this table until its offset is added here.
        _item.add(pHandle->offset());
        return pHandle;
    }
};

std::unique_ptr<IDesignContainer> makeHandle(IDataStore& store, Offset nOffset)
{
    if (nOffset != BADOFF && kindAt(store, nOffset) == Kind::ePrimitive)
        return std::make_unique<DesignPrimitive>(store, nOffset);
    if (nOffset != BADOFF && kindAt(store, nOffset) == Kind::eTable)
        return std::make_unique<DesignTable>(store, nOffset);
    return nullptr;
}

} // namespace

// The container and primitive interfaces are separate bases of the handle, so only a dynamic_cast
// gets from one to the other. Null, or a handle on a table, gives null.
IDesignPrimitive* IDesignPrimitive::to(IDesignContainer* pContainer)
{
    return dynamic_cast<IDesignPrimitive*>(pContainer);
}

IDesignTable* IDesignTable::to(IDesignContainer* pContainer)
{
    return dynamic_cast<IDesignTable*>(pContainer);
}

IDesignTable* IDesignFrontEnd::toplevel(IDesignAsset* pAsset)
{
    return makeToplevel<DesignTable>(pAsset, IDataFrontEnd::eUserXML, Kind::eTable).release();
}

} // namespace zel::data
