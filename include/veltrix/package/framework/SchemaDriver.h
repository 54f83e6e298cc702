#pragma once

#include <veltrix/core/Noncopyable.h>
#include <veltrix/data/type/IDriver.h>

#include <map>
#include <memory>

namespace veltrix::platform::data::framework {

/// A driver that owns a schema and a factory for each of its data types.
/// Factories are registered during construction; from then on it is safe on any thread.
class ZEL_API SchemaDriver : public IDriver, core::Noncopyable {
public:
    ISchemaLocator* schemaLocator() override;
    IFactory* factory(std::uint32_t nTypeID) override;

    /// The store that the schema is declared in.
    SharedPtr<IDataStore> datastore() const;

    /// The first factory registered for an id stays.
    void registerFactory(std::uint32_t nTypeID, std::unique_ptr<IFactory> pFactory);

protected:
    explicit SchemaDriver(SharedPtr<IDataStore> spSchemaStore);

private:
    /// Stands in for the factory of an unknown type id.
    class InvalidFactory final : public IFactory {
    public:
        bool schema(const WideString&) override { return false; }
        bool conforms(IContainer*, const WideString&) const override { return false; }
        bool create(SharedPtr<IType>&, IDriver*, IContainer*, const WideString&) const override { return false; }
        WideString name() const override { return {}; }
    };

    std::unique_ptr<ISchemaLocator> _pLocator;
    std::map<std::uint32_t, std::unique_ptr<IFactory>> _factories;
    InvalidFactory _invalidFactory;
};

} // namespace veltrix::platform::data::framework
