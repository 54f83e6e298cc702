#pragma once

#include <veltrix/core/io/ILocator.h>
#include <veltrix/data/Types.h>
#include <zel/logical/package/Forward.h>

namespace veltrix::platform::core::storage::cache {
class CacheContainer;
}

/// The classes of the platform package, and the names it borrows from the layers below.
namespace veltrix::platform::package {

class IAsset;
class IPackage;
class IResource;
class Semantics;

namespace services {
class BindingToken;
class IServiceBroker;

namespace infrastructure {
class Database;
class ServiceBroker;
} // namespace infrastructure
} // namespace services

using core::io::ILocator;
using core::storage::cache::CacheContainer;
using data::IContainer;
using data::IDataStore;
using data::IDriver;
using services::BindingToken;
using services::infrastructure::Database;
using services::infrastructure::ServiceBroker;
using zel::logical::package::Part;
using zel::logical::package::Root;

} // namespace veltrix::platform::package
