/*
 * Gives callers handles on the container records of a metadata store, to look up, create, copy and
 * enumerate their members. A handle holds just a store and an offset, so the data stays in the
 * store and each call reads it anew under the store's guard. Paths are resolved to offsets from
 * the handle's own container, and `makeHandle` turns an offset into a group or node handle, or
 * into null. Public methods take the guard and call each other while holding it, so it must be
 * re-entrant. Objects are returned by `release`, which leaves them to the caller.
 */
#include "design/package/metadata/frontend/Toplevel.h"
#include "design/package/metadata/infrastructure/PropertyFactory.h"
#include "design/package/metadata/record/Cache.h"
#include "design/package/metadata/record/Tree.h"
#include "design/package/metadata/schema/Container.h"

#include <zel/design/metadata/IRuntimeContainer.h>

namespace zel::data {
namespace {

using Record::Kind;
using Record::kindAt;

/// Null unless the record is a group or a node. The caller holds the guard.
std::unique_ptr<IRuntimeContainer> makeHandle(IDataStore& store, Offset nOffset);

bool isContainer(const IDataStore& store, Offset nOffset)
{
    // An unresolved path arrives as BADOFF, which must be ruled out before the kind is read at
    // that offset.
    return nOffset != BADOFF && kindAt(store, nOffset) == Kind::eContainer;
}

/// Walks the members of a container that are properties, and steps over the others.
class Enumeration final : public IDesignPropertyEnumeration, public PooledObject {
public:
    // Takes no guard itself; `properties` holds it while the first position is sought.
    Enumeration(IDataStore& store, Offset nContainer) : _item(store, nContainer), _nPosition(_propertyFrom(0)) {}

    IDesignProperty* first() override
    {
        const auto guard = _item.store().guard();
        _nPosition = _propertyFrom(0);
        return current();
    }

    IDesignProperty* last() override
    {
        const auto guard = _item.store().guard();
        // Without any property this is kNoIndex, which `valid` must find to be no less than the
        // member count.
        _nPosition = _propertyBefore(_item.count());
        return current();
    }

    IDesignProperty* current() override
    {
        const auto guard = _item.store().guard();
        // Makes a new property object at each call, even for the same position.
        return valid() ? metadata::makeProperty(_item.store(), _item.offsetAt(_nPosition)).release() : nullptr;
    }

    bool next() override
    {
        const auto guard = _item.store().guard();
        if (!valid())
            return false;
        // Stepping off the last property still returns true and leaves the position at the member
        // count, so a loop has to ask `valid`. With four members and properties at 1 and 3, the
        // positions run 1, 3, 4.
        _nPosition = _propertyFrom(_nPosition + 1);
        return true;
    }

    bool previous() override
    {
        const auto guard = _item.store().guard();
        // A position past the end is not valid, so there is no way back from it but `last` or
        // `first`. At the first property the call fails and the position stays.
        const std::uint32_t nPrevious = valid() ? _propertyBefore(_nPosition) : kNoIndex;
        if (nPrevious == kNoIndex)
            return false;
        _nPosition = nPrevious;
        return true;
    }

    bool valid() override
    {
        const auto guard = _item.store().guard();
        // The count is read afresh, so a position can become invalid when members are removed
        // between calls.
        return _nPosition < _item.count();
    }

private:
    bool _isProperty(std::uint32_t i) const { return isProperty(kindAt(_item.store(), _item.offsetAt(i))); }

    /// The member count when there is none.
    std::uint32_t _propertyFrom(std::uint32_t i) const
    {
        while (i < _item.count() && !_isProperty(i))
            ++i;
        return i;
    }

    std::uint32_t _propertyBefore(std::uint32_t i) const
    {
        while (i > 0) {
            // Decrements before it tests, so the search starts below i: from 3, with properties at
            // 1 and 3, it tries 2 and returns 1.
            if (_isProperty(--i))
                return i;
        }
        return kNoIndex;
    }

    // Must stay declared before the position, whose initial value is found by reading this
    // container.
    Level_0::Container _item;
    std::uint32_t _nPosition;
};

/// What the handles on groups and on nodes share.
class RuntimeContainer : public IRuntimeContainer, public PooledObject {
public:
    /// The caller holds the guard.
    RuntimeContainer(IDataStore& store, Offset nOffset) : _item(store, nOffset) {}

    WideString name() const override
    {
        const auto guard = _store().guard();
        return _item.name();
    }

    teKind kind() const override
    {
        const auto guard = _store().guard();
        return _item.containerKind();
    }

    IRuntimeContainer* createContainer(teKind eKind, const WideString& zName, const WideString& zBase) override
    {
        const auto guard = _store().guard();
        Record::requireChangeable(_store());
        // Refuses an unknown kind or a name already in use before any record is made, so a refusal
        // leaves the store as it was.
        if (eKind > eLink || _item.find(zName) != BADOFF)
            return nullptr;

        Level_0::Container child(_store(), eKind, zName, zBase);
        _item.add(child.offset());
        child.inherit(zBase);
        return makeHandle(_store(), child.offset()).release();
    }

    IRuntimeContainer* container(const WideString& zPath) override
    {
        const auto guard = _store().guard();
        return makeHandle(_store(), _item.resolve(zPath)).release();
    }

    IDesignProperty* property(const WideString& zPath) override
    {
        const auto guard = _store().guard();
        return metadata::makeProperty(_store(), _item.resolve(zPath)).release();
    }

    IDesignPropertyEnumeration* properties() override
    {
        const auto guard = _store().guard();
        return std::make_unique<Enumeration>(_store(), _item.offset()).release();
    }

    bool conforms(const WideString& zMemberPath, const WideString& zDefinitionPath) override
    {
        const auto guard = _store().guard();
        // Only the member path is resolved from this container; the definition path goes to the
        // root as text.
        return Metadata::Root(_store()).conforms(_item.resolve(zMemberPath), zDefinitionPath);
    }

    bool conforms(const WideString& zDefinitionPath) override
    {
        const auto guard = _store().guard();
        return Metadata::Root(_store()).conforms(_item.offset(), zDefinitionPath);
    }

protected:
    IDataStore& _store() const { return _item.store(); }

    Level_0::Container _item;
};

// The using declaration keeps `container(zPath)` callable, since the overload without arguments
// would hide it.
class RuntimeNode final : public RuntimeContainer, public IRuntimeNode {
public:
    using RuntimeContainer::container;
    using RuntimeContainer::RuntimeContainer;

    IRuntimeContainer* container() override { return this; }
};

class RuntimeGroup final : public RuntimeContainer, public IRuntimeGroup {
public:
    using RuntimeContainer::container;
    using RuntimeContainer::RuntimeContainer;

    IRuntimeContainer* container() override { return this; }

    bool add(const WideString& zDefinitionPath, const WideString& zMemberPath) override
    {
        const auto guard = _store().guard();
        Record::requireChangeable(_store());
        // The last dot parts the target from the new name: "a.b.c" puts "c" into the container at
        // "a.b", while plain "c" goes into this group. The definition path is resolved from this
        // group in both cases.
        const std::size_t nDot = zMemberPath.rfind(u'.');
        const bool bBelow = nDot != WideString::npos;
        const WideString zName = Metadata::carriable(bBelow ? zMemberPath.substr(nDot + 1) : zMemberPath);
        const Offset nTarget = bBelow ? _item.resolve(zMemberPath.substr(0, nDot)) : _item.offset();
        const Offset nDefinition = _item.resolve(zDefinitionPath);
        // An empty member path has no dot and so would pass for this group with an empty name; it
        // is refused here.
        if (zMemberPath.isEmpty() || !isContainer(_store(), nTarget) || nDefinition == BADOFF)
            return false;

        Level_0::Container target(_store(), nTarget);
        // Clones only when the name is free, so that a refused name leaves no stray copy in the
        // store.
        const Offset nCopy = target.find(zName) == BADOFF ? Metadata::Item(_store(), nDefinition).clone() : BADOFF;
        if (nCopy == BADOFF)
            return false;

        // Nothing defines the copy where it now stands, so all of it must be written.
        Record::Entity(_store(), nCopy).setName(zName);
        Record::markDefinedElsewhere(_store(), nCopy, false);
        return target.add(nCopy);
    }
};

std::unique_ptr<IRuntimeContainer> makeHandle(IDataStore& store, Offset nOffset)
{
    if (!isContainer(store, nOffset))
        return nullptr;

    // Reading the container kind presumes a container record, which the check above has made sure
    // of.
    switch (Record::Container(store, nOffset).containerKind()) {
    case IRuntimeContainer::eGroup:
        return std::make_unique<RuntimeGroup>(store, nOffset);
    case IRuntimeContainer::eNode:
        return std::make_unique<RuntimeNode>(store, nOffset);
    default:
        return nullptr;
    }
}

} // namespace

IRuntimeGroup* IRuntimeGroup::to(IRuntimeContainer* pContainer)
{
    // Asks the record for its kind as well as the object for its type; null is ruled out first
    // because `kind` is called on it.
    return pContainer != nullptr && pContainer->kind() == IRuntimeContainer::eGroup
               ? dynamic_cast<IRuntimeGroup*>(pContainer)
               : nullptr;
}

IRuntimeNode* IRuntimeNode::to(IRuntimeContainer* pContainer)
{
    // A cast of null gives null, so no check is needed.
    return dynamic_cast<IRuntimeNode*>(pContainer);
}

IRuntimeGroup* IRuntimeFrontEnd::toplevel(IDesignAsset* pAsset)
{
    // Builds the group handle without `makeHandle`; `makeToplevel` holds the guard meanwhile, as
    // the handle's constructor demands.
    return makeToplevel<RuntimeGroup>(pAsset, IDataFrontEnd::eInterop, Kind::eContainer).release();
}

} // namespace zel::data
