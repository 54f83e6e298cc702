#pragma once

#include "design/package/metadata/record/Definition.h"
#include "design/package/metadata/schema/Item.h"

namespace zel {
class IDesignPackage;
}

namespace zel::data::Metadata {

/// An item with members: a root, an include, a table or a container. Names are compared exactly.
class ZEL_API Set : public Item {
public:
    Set(IDataStore& store, Offset nOffset) : Item(store, nOffset) {}

    std::uint32_t count() const;

    /// In the order of adding; BADOFF past the end.
    Offset offsetAt(std::uint32_t i) const;

    /// BADOFF when absent.
    Offset find(const WideString& zName) const;

    /// Follows member names separated by '.'; BADOFF when they lead nowhere.
    Offset resolve(const WideString& zPath) const;

    /// The first member of a kind, or BADOFF.
    Offset first(Record::Kind eKind) const;

    /// Makes a member of a record that is in no set. False when its name is taken or it is of no member's kind.
    bool add(Offset nItem);

    /// False when the old name is absent or the new one is taken.
    bool rename(const WideString& zOldName, const WideString& zNewName);

    /// Destroys a member. False when it is absent, or an object is open on it or on a member below it.
    bool remove(const WideString& zName);

    /// As `remove`, whatever objects are open: what they stand on lives on outside the document.
    bool detach(const WideString& zName);

    /// Copies in the members of the tables and containers that a list of paths names, separated by ';'. The paths start
    /// at the enclosing document. Of two members with one name the first stays; includes, arrays and maps are left out.
    void inherit(const WideString& zBases);

    /// Lets the members that the set lacks of its bases arrive when the document is next read.
    void inheritLater();
};

/// The top of a document.
class ZEL_API Root : public Set {
public:
    explicit Root(IDataStore& store, Offset nOffset = kRootOffset) : Set(store, nOffset) {}

    /// A new record, which must be the store's first.
    Root(IDataStore& store, const WideString& zName);

    /// Whether an item matches the definition at a path, as `matchTree` has it; false when either is missing.
    bool conforms(Offset nSubject, const WideString& zDefinitionPath) const;
};

/// Another document's items, as members that are not written back until they change.
class ZEL_API Include : public Set {
public:
    Include(IDataStore& store, Offset nOffset) : Set(store, nOffset) {}

    /// A new record, outside any set, with the document at the location read into it: a resource of the package
    /// or a regular file. It stays empty when there is neither.
    Include(IDataStore& store, const WideString& zName, const WideString& zLocation,
            IDesignPackage* pPackage = nullptr);

    WideString location() const;
};

} // namespace zel::data::Metadata
