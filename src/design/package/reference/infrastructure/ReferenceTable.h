#pragma once

#include "design/package/metadata/infrastructure/PropertyTable.h"

#include <veltrix/core/memory/Ownership.h>

#include <memory>

namespace zel {

/// The property table that one object of a reference stands over, with the rules by which all of them read and write.
class ReferenceTable {
public:
    using Pointer = std::unique_ptr<metadata::PropertyTable>;

    /// How the exceptions of one class name it.
    struct Origin {
        const char* zConstructor;
        const char* zSource;
    };

    /// A string member, the check that refuses empty text for it, and the operation that writes it.
    struct Text {
        const char16_t* zName;
        const char* zCheck;
        const char* zSetter;
    };

    /// Throws when there is no table.
    ReferenceTable(Pointer pTable, const Origin& origin);

    metadata::PropertyTable& get() const { return *_pTable; }

    WideString text(const Text& member) const { return _pTable->read<WideString>(member.zName); }
    void setText(const Text& member, const WideString& zValue);

    bool flag(const char16_t* zName) const { return _pTable->read<bool>(zName); }
    void setFlag(const char16_t* zName, bool bValue, const char* zSetter);

    /// Takes effect whatever objects are held on the member.
    void remove(const WideString& zName) { _pTable->detach(zName); }

    /// Null when there is no such table.
    Pointer findTable(const WideString& zName) const { return own(_pTable->table(zName)); }

    /// A new Object over the member table `Object::kzMember`, which the caller deletes; null when there is no such
    /// table.
    template <class Object>
    Object* find() const
    {
        Pointer pMember = findTable(Object::kzMember);
        return pMember ? std::make_unique<Object>(std::move(pMember)).release() : nullptr;
    }

    /// An Object over the member table `Object::kzMember`, which is made if it is missing.
    template <class Object>
    std::unique_ptr<Object> create()
    {
        return std::make_unique<Object>(_pTable->findOrCreateTable(Object::kzMember));
    }

    /// The soft check that a creator makes on the text of a member. Text that a document cannot carry throws
    /// `InvalidParameterException`, quoting it.
    static bool accepts(const Text& member, const WideString& zValue);

private:
    Pointer _pTable;
    const char* _zSource;
};

} // namespace zel
