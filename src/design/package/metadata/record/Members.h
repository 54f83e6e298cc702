#pragma once

#include "design/package/metadata/record/Entity.h"

#include <vector>

namespace zel::data::Record {

/// The members of a root, include, table or container: in the order they were added, and by their exact names.
class Members {
public:
    Members(IDataStore& store, Offset nSet) : _set(store, nSet) {}

    std::uint32_t count() const;

    /// BADOFF past the end.
    Offset at(std::uint32_t i) const;
    std::vector<Offset> all() const;

    /// BADOFF when absent.
    Offset find(std::u16string_view zName) const { return _find(unitsOf(zName)); }
    Offset findNamesake(Offset nItem) const { return _find(_keyOf(nItem)); }

    /// False when the record is of no member's kind, or its name is taken.
    bool add(Offset nItem);

    /// As `add`, for an item whose name is known to be free.
    void append(Offset nItem);

    /// The member's records stay, outside any set.
    void erase(Offset nMember);

    /// The name is known to be free.
    void rename(Offset nMember, std::u16string_view zName);

    /// Frees the list; the members' records are the caller's.
    void drop();

    /// Takes the erased members that the cache held back off the list.
    void settle() const;

private:
    IDataStore& _store() const { return _set.store(); }
    Bytes _keyOf(Offset nItem) const { return withoutTerminator(Entity(_store(), nItem).storedName()); }
    Offset _find(Bytes name) const;

    Entity _set;
};

/// Follows a path of member names, separated by '.', from a set. BADOFF when it leads nowhere.
Offset resolveSchemaPath(IDataStore& store, Offset nStart, std::u16string_view zPath);

} // namespace zel::data::Record
