/*
 * Forward-declares the data layer's interfaces and lifts them into `veltrix::platform::data`, so
 * that headers can name them in pointers and references without including one another; deriving
 * from one or calling it still takes its own header.
 */
#pragma once

#include <veltrix/core/Core.h>

namespace veltrix::platform::core::storage::datastore {
// Must stay in the namespace that defines the class, since the same name declared elsewhere would
// be a different type.
class IDataStore;
} // namespace veltrix::platform::core::storage::datastore

namespace veltrix::platform::data {

namespace structure {
class IContainer;
class IContainerFrontEnd;
} // namespace structure

namespace metadata {
class IPrimitive;
class IProperty;
class IPropertySet;
class ISchemaLocator;
class ISchemaType;
class ITable;
class IURIResolver;
class IXMLFrontEnd;
} // namespace metadata

namespace type {
// `IFactory::create` takes a driver and `IDriver::factory` returns a factory, so whichever is
// defined first needs the other declared.
class IDriver;
class IFactory;
class IType;
class ITypeEnum;
class ITypeInfo;
} // namespace type

using core::storage::datastore::IDataStore;
using metadata::IPrimitive;
using metadata::IProperty;
using metadata::IPropertySet;
using metadata::ISchemaLocator;
using metadata::ISchemaType;
using metadata::ITable;
using metadata::IURIResolver;
using metadata::IXMLFrontEnd;
using structure::IContainer;
using structure::IContainerFrontEnd;
using type::IDriver;
using type::IFactory;
using type::IType;
using type::ITypeEnum;
using type::ITypeInfo;

} // namespace veltrix::platform::data
