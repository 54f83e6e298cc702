#pragma once

#include <zel/Types.h>

namespace zel {

/// A digest of a referenced design: the name of the algorithm, and its result as text.
class ZEL_API IDesignReferenceDigest {
public:
    virtual ~IDesignReferenceDigest() = default;

    virtual void type(const WideString& zType) = 0;
    virtual WideString type() const = 0;

    virtual void value(const WideString& zValue) = 0;
    virtual WideString value() const = 0;

protected:
    IDesignReferenceDigest() = default;
};

/// Whatever else an application tells a referenced design by.
class ZEL_API IDesignReferenceExtra {
public:
    virtual ~IDesignReferenceExtra() = default;

    virtual void type(const WideString& zType) = 0;
    virtual WideString type() const = 0;

    virtual void value(const WideString& zValue) = 0;
    virtual WideString value() const = 0;

protected:
    IDesignReferenceExtra() = default;
};

/// Tells whether a design that was found is the one meant. The rules of IDesignReference apply.
class ZEL_API IDesignReferenceFingerprint {
public:
    virtual ~IDesignReferenceFingerprint() = default;

    virtual void identifier(const WideString& zIdentifier) = 0;
    virtual WideString identifier() const = 0;

    /// Removes the version and the revision too.
    virtual void removeIdentifier() = 0;

    virtual void version(const WideString& zVersion) = 0;
    virtual WideString version() const = 0;

    /// Removes the revision too.
    virtual void removeVersion() = 0;

    virtual void revision(const WideString& zRevision) = 0;
    virtual WideString revision() const = 0;
    virtual void removeRevision() = 0;

    ZEL_NODISCARD virtual IDesignReferenceDigest* digest() = 0;
    ZEL_NODISCARD virtual IDesignReferenceDigest* createDigest(const WideString& zType, const WideString& zValue) = 0;
    virtual void removeDigest() = 0;

    ZEL_NODISCARD virtual IDesignReferenceExtra* extra() = 0;
    ZEL_NODISCARD virtual IDesignReferenceExtra* createExtra(const WideString& zType, const WideString& zValue) = 0;
    virtual void removeExtra() = 0;

protected:
    IDesignReferenceFingerprint() = default;
};

} // namespace zel
