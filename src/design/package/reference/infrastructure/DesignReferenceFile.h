#pragma once

#include "design/package/reference/infrastructure/DesignReferenceResolution.h"

namespace zel {

/// A resolution whose table holds a "file" table.
class DesignReferenceFile final : public DesignReferenceResolution<IDesignReferenceFile> {
public:
    using DesignReferenceResolution::DesignReferenceResolution;

    void name(const WideString& zName) override;
    WideString name() const override;
    teType type() const override;
    void project(const WideString& zProject) override;
    WideString project() const override;
    void path(const WideString& zPath) override;
    WideString path() const override;
};

} // namespace zel
