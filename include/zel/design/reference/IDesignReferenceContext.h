#pragma once

#include <zel/Types.h>

namespace zel {

/// The application that wrote a referenced design.
class ZEL_API IDesignReferenceProduct {
public:
    virtual ~IDesignReferenceProduct() = default;

    virtual void name(const WideString& zName) = 0;
    virtual WideString name() const = 0;

    virtual void version(const WideString& zVersion) = 0;
    virtual WideString version() const = 0;

    virtual void signature(const WideString& zSignature) = 0;
    virtual WideString signature() const = 0;
    virtual void removeSignature() = 0;

protected:
    IDesignReferenceProduct() = default;
};

/// The circumstances in which a referenced design was written. The rules of IDesignReference apply.
class ZEL_API IDesignReferenceContext {
public:
    virtual ~IDesignReferenceContext() = default;

    ZEL_NODISCARD virtual IDesignReferenceProduct* product() = 0;
    ZEL_NODISCARD virtual IDesignReferenceProduct* createProduct(const WideString& zName,
                                                                 const WideString& zVersion) = 0;
    virtual void removeProduct() = 0;

protected:
    IDesignReferenceContext() = default;
};

} // namespace zel
