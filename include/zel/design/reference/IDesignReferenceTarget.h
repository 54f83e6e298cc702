#pragma once

#include <zel/design/reference/IDesignReferenceContext.h>
#include <zel/design/reference/IDesignReferenceFingerprint.h>
#include <zel/design/reference/IDesignReferenceResolution.h>

namespace zel {

class IDesignPropertyTable;

/// Where the target of a reference was last found.
class ZEL_API IDesignReferenceLast {
public:
    virtual ~IDesignReferenceLast() = default;

    virtual void uri(const WideString& zURI) = 0;
    virtual WideString uri() const = 0;

    ZEL_NODISCARD virtual IDesignReferenceContext* context() = 0;
    ZEL_NODISCARD virtual IDesignReferenceContext* createContext() = 0;

protected:
    IDesignReferenceLast() = default;
};

/// What a reference points at, and the ways to find it. The rules of IDesignReference apply.
class ZEL_API IDesignReferenceTarget {
public:
    enum teType : unsigned int { ePackage, eComponent, eResource };

    virtual ~IDesignReferenceTarget() = default;

    /// Both throw for a type that is none of the three.
    virtual void type(teType eType) = 0;
    virtual teType type() const = 0;

    virtual void library(bool bLibrary) = 0;
    virtual bool library() const = 0;

    ZEL_NODISCARD virtual IDesignReferenceContext* context() = 0;
    ZEL_NODISCARD virtual IDesignReferenceContext* createContext() = 0;
    virtual void removeContext() = 0;

    ZEL_NODISCARD virtual IDesignReferenceLast* last() = 0;
    ZEL_NODISCARD virtual IDesignReferenceLast* createLast(const WideString& zUri) = 0;
    virtual void removeLast() = 0;

    ZEL_NODISCARD virtual IDesignReferenceFingerprint* fingerprint() = 0;
    ZEL_NODISCARD virtual IDesignReferenceFingerprint* createFingerprint() = 0;
    virtual void removeFingerprint() = 0;

    /// In the order they were made, by the static `Create` of each kind of resolution.
    ZEL_NODISCARD virtual IDesignReferenceResolutionEnumeration* resolutions() = 0;

    /// By ascending order number.
    ZEL_NODISCARD virtual IDesignReferenceResolutionEnumeration* orderedResolutions() = 0;

    /// Takes the resolution's id().
    virtual void removeResolution(const WideString& zId) = 0;

    /// The table that all this is stored in. It stays this object's.
    ZEL_NODISCARD virtual IDesignPropertyTable* table() = 0;

protected:
    IDesignReferenceTarget() = default;
};

} // namespace zel
