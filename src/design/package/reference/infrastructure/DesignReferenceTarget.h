/*
 * Lays the interface for a target's type, library flag, last state and resolutions over one
 * property table, which the constructor takes over by unique pointer.
 */
#pragma once

#include "design/package/reference/infrastructure/DescribedReferenceObject.h"

#include <zel/design/reference/IDesignReferenceTarget.h>

namespace zel {

/// The "target" table of a reference.
class DesignReferenceTarget final : public DescribedReferenceObject<IDesignReferenceTarget> {
public:
    // ReferenceTable's find and create read a constant of this name from the class they are given.
    static constexpr const char16_t* kzMember = u"target";
    static constexpr const char16_t* kzResolutions = u"resolutions";

    explicit DesignReferenceTarget(ReferenceTable::Pointer pTable);

    void type(teType eType) override;
    teType type() const override;
    void library(bool bLibrary) override;
    bool library() const override;
    IDesignReferenceLast* last() override;
    IDesignReferenceLast* createLast(const WideString& zUri) override;
    void removeLast() override;
    IDesignReferenceResolutionEnumeration* resolutions() override;
    IDesignReferenceResolutionEnumeration* orderedResolutions() override;
    void removeResolution(const WideString& zId) override;
    // Lends the table and keeps ownership, so the pointer must not outlive this object.
    metadata::PropertyTable* table() override { return &_table.get(); }
};

} // namespace zel
