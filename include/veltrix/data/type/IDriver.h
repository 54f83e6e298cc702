#pragma once

#include <veltrix/data/metadata/ISchemaLocator.h>
#include <veltrix/data/metadata/IURIResolver.h>
#include <veltrix/data/type/IType.h>

namespace veltrix::platform::data::type {

/// Builds the objects of one data type on containers of one schema type. Wherever it takes a parent and a name, the
/// empty name means the parent itself. Safe on any thread, except for `schema`.
class ZEL_DATA_API IFactory {
public:
    virtual ~IFactory() = default;

    /// Changes the schema type; an unknown name changes nothing and gives false.
    /// The empty name looks the factory's own name up again.
    virtual bool schema(const WideString& zName) = 0;
    virtual bool conforms(IContainer* pParent, const WideString& zName) const = 0;

    /// Opens the child, or creates it when missing. A child of another type empties the pointer.
    virtual bool create(SharedPtr<IType>& spObject, IDriver* pDriver, IContainer* pParent,
                        const WideString& zName) const = 0;

    /// The name of the schema type that the factory was made for.
    virtual WideString name() const = 0;
};

/// What typed objects need of their surroundings. The driver owns everything it hands out.
class ZEL_DATA_API IDriver {
public:
    virtual ~IDriver() = default;

    virtual ISchemaLocator* schemaLocator() = 0;
    virtual IURIResolver* uriResolver() = 0;

    /// Never null: an unknown id gives a factory whose every operation fails.
    virtual IFactory* factory(std::uint32_t nTypeID) = 0;

    /// What an object holds to keep its driver alive. Empty for a driver that is not shared, which must outlive its
    /// objects.
    virtual SharedPtr<IDriver> share() { return {}; }
};

} // namespace veltrix::platform::data::type
