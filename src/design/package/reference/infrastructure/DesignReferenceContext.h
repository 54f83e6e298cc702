#pragma once

#include "design/package/reference/infrastructure/ReferenceTable.h"

#include <zel/design/reference/IDesignReferenceContext.h>

namespace zel {

/// The "context" table of a target, a resolution or a last-known location.
class DesignReferenceContext final : public IDesignReferenceContext, public PooledObject {
public:
    static constexpr const char16_t* kzMember = u"context";

    explicit DesignReferenceContext(ReferenceTable::Pointer pTable);

    IDesignReferenceProduct* product() override;
    IDesignReferenceProduct* createProduct(const WideString& zName, const WideString& zVersion) override;
    void removeProduct() override;

private:
    ReferenceTable _table;
};

} // namespace zel
