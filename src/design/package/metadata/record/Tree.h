#pragma once

#include "design/package/metadata/record/Entity.h"

#include <limits>
#include <vector>

/// Operations on an item together with all that lies below it: its members, and the properties nested in its values.
/// None recurses, since clients and stored images decide how deep a tree is.
namespace zel::data::Record {

/// How much a document may still grow through includes and bases, roughly in bytes of memory. What is spent of it is
/// spent of the outer allowance too, if it has one, and it runs out with that.
class Allowance {
public:
    explicit Allowance(std::uint64_t nBytes = std::numeric_limits<std::uint64_t>::max(), Allowance* pOuter = nullptr)
        : _nLeft(nBytes), _pOuter(pOuter)
    {}

    /// False once it is used up.
    bool spend(std::uint64_t nBytes)
    {
        _nLeft -= nBytes < _nLeft ? nBytes : _nLeft;
        if (_pOuter != nullptr)
            _pOuter->spend(nBytes);
        return left() > 0;
    }

    std::uint64_t left() const { return _pOuter != nullptr && _pOuter->left() < _nLeft ? _pOuter->left() : _nLeft; }

private:
    std::uint64_t _nLeft;
    Allowance* _pOuter;
};

/// The item's set, or the property whose value it is; BADOFF at the top.
Offset enclosingItem(IDataStore& store, Offset nItem);

/// Whether an item object is open on the item or on any member below it, beyond nOwn objects on the item itself.
bool inUse(IDataStore& store, Offset nItem, std::uint32_t nOwn = 0);

/// Frees an item that nothing points at any more, or nothing for BADOFF. A record that an item object is open on is
/// set aside instead, with all below it, as an orphan.
void destroyTree(IDataStore& store, Offset nItem);

/// Destroys what lies below the item: members and unit defaults, entries and elements, or a primitive's nested
/// property.
void clearTree(IDataStore& store, Offset nItem);

/// Makes nNested, or nothing, a property-typed value, and destroys what was there.
void replaceNested(IDataStore& store, Offset nHolder, std::uint32_t i, Offset nNested);

/// A copy that belongs to no set. Includes, arrays and maps are not copied: BADOFF for one, and left out as members.
/// A nested property is a value, and is copied whole.
Offset copyTree(IDataStore& store, Offset nItem, Allowance& allowance);

/// No less than what deriving from a set spends of an allowance.
std::uint64_t copyCost(IDataStore& store, Offset nSet);

/// The paths in a list of bases.
std::vector<std::u16string_view> basePaths(std::u16string_view zBases);

/// Gives a set copies of the members of the definitions that a list of paths names, separated by ';'. A name that is
/// taken stays, and a path that names no table or container is passed over. False when the allowance ran out.
bool inherit(IDataStore& store, Offset nSet, std::u16string_view zBases, Allowance& allowance);

/// Sets or clears kDefinedElsewhere on the item and all members below it.
void markDefinedElsewhere(IDataStore& store, Offset nItem, bool bElsewhere);

/// Whether a base or an include defines the item, though it may have changed since.
bool cameFromElsewhere(const Entity& item);

/// Clears kDefinedElsewhere on one item. Comes before any change to it.
void takeOver(Entity item);

/// Takes over the item and all that encloses it, so that it is written.
void markLocal(IDataStore& store, Offset nItem);

} // namespace zel::data::Record
