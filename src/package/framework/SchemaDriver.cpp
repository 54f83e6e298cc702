/*
 * Pairs the locator of a schema store with factories kept by type id, and answers an unregistered
 * id with `_invalidFactory`.
 */
#include <veltrix/package/framework/SchemaDriver.h>

namespace veltrix::platform::data::framework {

SchemaDriver::SchemaDriver(SharedPtr<IDataStore> spSchemaStore)
    : _pLocator(ISchemaLocator::make(std::move(spSchemaStore)))
{}

ISchemaLocator* SchemaDriver::schemaLocator()
{
    return _pLocator.get();
}

IFactory* SchemaDriver::factory(std::uint32_t nTypeID)
{
    const auto found = _factories.find(nTypeID);
    return found != _factories.end() ? found->second.get() : &_invalidFactory;
}

SharedPtr<IDataStore> SchemaDriver::datastore() const
{
    return _pLocator->dataStore();
}

void SchemaDriver::registerFactory(std::uint32_t nTypeID, std::unique_ptr<IFactory> pFactory)
{
    // The first factory registered under an id stays; a later one for the same id is not stored.
    _factories.try_emplace(nTypeID, std::move(pFactory));
}

} // namespace veltrix::platform::data::framework
