#pragma once

#include <zel/design/reference/IDesignReference.h>

namespace zel {

class IDesignAsset;

/// Keeps the references from assets to other designs. Safe on any thread; the caller deletes what it returns.
class ZEL_API IDesignReferenceService {
public:
    virtual ~IDesignReferenceService() = default;

    /// Throws when the identifier is taken, and `InvalidParameterException`, quoting it, when a document cannot carry
    /// it. One that is empty or holds a "." is reported, and the answer is null.
    ZEL_NODISCARD virtual IDesignReference* createReference(IDesignAsset* pIAsset, const WideString& spzIdentifier) = 0;
    ZEL_NODISCARD virtual IDesignReference* createDependency(IDesignAsset* pIAsset, const WideString& zIdentifier) = 0;

    /// Does nothing when there is no such reference.
    virtual void removeReference(IDesignAsset* pIAsset, const WideString& zIdentifier) = 0;

    /// The object stays the caller's to delete.
    virtual void destroyReference(IDesignReference* pIReference) = 0;

    /// Null when there is none.
    ZEL_NODISCARD virtual IDesignReference* findReference(IDesignAsset* pIAsset, const WideString& spzIdentifier) = 0;

    /// By ascending identifier.
    ZEL_NODISCARD virtual IDesignReferenceEnumeration* enumerateReferences(IDesignAsset* pIAsset) = 0;

protected:
    IDesignReferenceService() = default;
};

} // namespace zel
