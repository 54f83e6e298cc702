#include "design/package/infrastructure/AbstractBoundary.h"

#include "design/package/infrastructure/Boundary.h"

#include <zel/design/DesignPackage.h>
#include <zel/design/infrastructure/Asset.h>
#include <zel/design/infrastructure/Folder.h>

namespace zel::infrastructure {
namespace {

constexpr const char* kzPath = "src/design/package/infrastructure/Boundary";
constexpr Message kWrongElement{"The node is not bound, or holds another kind of element.",
                                "zel::infrastructure::Boundary::Boundary", kzPath, 40};
constexpr Message kElementGone{"This element was destroyed or moved, or its package was closed.",
                               "zel::infrastructure::AbstractBoundary::requireAlive", kzPath, 60};

} // namespace

void raiseWrongElement()
{
    raise<InvalidParameterException>(kWrongElement);
}

AbstractBoundary::AbstractBoundary(DesignPackage& package, SharedPtr<Node::Handle> spHandle,
                                   DesignPackageServiceBroker& broker)
    : _package(package),
      _spHandle(std::move(spHandle)),
      _spData(_spHandle ? _spHandle->data() : nullptr),
      _broker(broker)
{}

void AbstractBoundary::requireAlive() const
{
    if (!isAlive())
        raise<IllegalStateException>(kElementGone);
}

PackageDriver& AbstractBoundary::driver() const
{
    requireAlive();
    return *_package.driver();
}

Asset* AbstractBoundary::asset() const
{
    return dynamic_cast<Asset*>(_data());
}

Folder* AbstractBoundary::folder() const
{
    return dynamic_cast<Folder*>(_data());
}

} // namespace zel::infrastructure
