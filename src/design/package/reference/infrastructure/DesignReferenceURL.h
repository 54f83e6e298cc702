#pragma once

#include "design/package/reference/infrastructure/DesignReferenceResolution.h"

namespace zel {

/// A resolution whose table holds a "uri" table.
class DesignReferenceURL final : public DesignReferenceResolution<IDesignReferenceURL> {
public:
    using DesignReferenceResolution::DesignReferenceResolution;

    void uri(const WideString& zUri) override;
    WideString uri() const override;
};

} // namespace zel
