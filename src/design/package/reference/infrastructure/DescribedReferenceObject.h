#pragma once

#include "design/package/reference/infrastructure/DesignReferenceContext.h"
#include "design/package/reference/infrastructure/DesignReferenceFingerprint.h"

namespace zel {

/// What a target and a resolution share: a table that may hold a context and a fingerprint.
template <class Interface>
class DescribedReferenceObject : public Interface, public PooledObject {
public:
    IDesignReferenceContext* context() override { return _table.find<DesignReferenceContext>(); }
    IDesignReferenceContext* createContext() override { return _table.create<DesignReferenceContext>().release(); }
    void removeContext() override { _table.remove(DesignReferenceContext::kzMember); }

    IDesignReferenceFingerprint* fingerprint() override { return _table.find<DesignReferenceFingerprint>(); }
    IDesignReferenceFingerprint* createFingerprint() override
    {
        return _table.create<DesignReferenceFingerprint>().release();
    }
    void removeFingerprint() override { _table.remove(DesignReferenceFingerprint::kzMember); }

protected:
    DescribedReferenceObject(ReferenceTable::Pointer pTable, const ReferenceTable::Origin& origin)
        : _table(std::move(pTable), origin)
    {}

    ReferenceTable _table;
};

} // namespace zel
