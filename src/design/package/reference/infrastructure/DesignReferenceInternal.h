#pragma once

#include "design/package/reference/infrastructure/DesignReferenceResolution.h"

namespace zel {

/// A resolution whose table holds neither a "file" nor a "uri" table.
class DesignReferenceInternal final : public DesignReferenceResolution<IDesignReferenceInternal> {
public:
    using DesignReferenceResolution::DesignReferenceResolution;
};

} // namespace zel
