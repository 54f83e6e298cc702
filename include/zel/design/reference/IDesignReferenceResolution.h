#pragma once

#include <zel/design/reference/IDesignReferenceContext.h>
#include <zel/design/reference/IDesignReferenceFingerprint.h>

namespace zel {

class IDesignReferenceTarget;

/// One way to find the target of a reference. The rules of IDesignReference apply.
///
/// Each kind has a static `Create`, which reports and answers null when the target already uses the order number, and a
/// static `Cast`, which answers the same object, or null for one of another kind. Text that a document cannot carry
/// throws `InvalidParameterException`, quoting it, here and in every setter of a reference.
class ZEL_API IDesignReferenceResolution {
public:
    virtual ~IDesignReferenceResolution() = default;

    /// Ranks the resolutions of a target, lowest first. A number in use is reported and ignored.
    virtual void order(unsigned int nOrder) = 0;
    virtual unsigned int order() const = 0;

    /// The place inside the design that was found.
    virtual void internalUri(const WideString& zInternalUri) = 0;
    virtual WideString internalUri() const = 0;
    virtual void removeInternalUri() = 0;

    ZEL_NODISCARD virtual IDesignReferenceContext* context() = 0;
    ZEL_NODISCARD virtual IDesignReferenceContext* createContext() = 0;
    virtual void removeContext() = 0;

    ZEL_NODISCARD virtual IDesignReferenceFingerprint* fingerprint() = 0;
    ZEL_NODISCARD virtual IDesignReferenceFingerprint* createFingerprint() = 0;
    virtual void removeFingerprint() = 0;

    /// The order number as text.
    virtual WideString id() const = 0;

    /// The `SzResolutionType` of the kind.
    virtual WideString resolutionType() const = 0;

protected:
    IDesignReferenceResolution() = default;
};

using IDesignReferenceResolutionEnumeration = IEnumeration<IDesignReferenceResolution*>;

/// The target is at a URL.
class ZEL_API IDesignReferenceURL : public IDesignReferenceResolution {
public:
    static constexpr const char16_t* SzResolutionType = u"uri";

    ZEL_NODISCARD static IDesignReferenceURL* Create(unsigned int nOrder, const WideString& zUri,
                                                     IDesignReferenceTarget* pReferenceTarget);
    ZEL_NODISCARD static IDesignReferenceURL* Cast(IDesignReferenceResolution* pResolution);

    virtual void uri(const WideString& zUri) = 0;
    virtual WideString uri() const = 0;
};

/// The target is in a file.
class ZEL_API IDesignReferenceFile : public IDesignReferenceResolution {
public:
    static constexpr const char16_t* SzResolutionType = u"file";

    /// What the path starts from: the referring design, a project, or the root of the file system.
    enum teType : unsigned int { eSource, eProject, eAbsolute };

    ZEL_NODISCARD static IDesignReferenceFile* Create(unsigned int nOrder, const WideString& zName, teType eType,
                                                      IDesignReferenceTarget* pReferenceTarget);
    ZEL_NODISCARD static IDesignReferenceFile* Cast(IDesignReferenceResolution* pResolution);

    virtual void name(const WideString& zName) = 0;
    virtual WideString name() const = 0;

    /// Throws when the stored type is missing or none of the three.
    virtual teType type() const = 0;

    /// Only a file of type eProject takes one.
    virtual void project(const WideString& zProject) = 0;
    virtual WideString project() const = 0;

    virtual void path(const WideString& zPath) = 0;
    virtual WideString path() const = 0;
};

/// The target is in the same package, at the internal URI.
class ZEL_API IDesignReferenceInternal : public IDesignReferenceResolution {
public:
    static constexpr const char16_t* SzResolutionType = u"internal";

    ZEL_NODISCARD static IDesignReferenceInternal* Create(unsigned int nOrder, const WideString& zInternalUri,
                                                          IDesignReferenceTarget* pReferenceTarget);
    ZEL_NODISCARD static IDesignReferenceInternal* Cast(IDesignReferenceResolution* pResolution);

protected:
    IDesignReferenceInternal() = default;
};

} // namespace zel
