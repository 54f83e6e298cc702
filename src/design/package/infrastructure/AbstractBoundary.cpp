/*
 * Ties a client's object to its element through a bound handle, and turns the use of a lost
 * element into an `IllegalStateException`. The driver accessors test the handle before they touch
 * the package, to which the object holds a mere reference.
 */
#include "design/package/infrastructure/AbstractBoundary.h"

#include "design/package/infrastructure/Boundary.h"

#include <zel/design/DesignPackage.h>
#include <zel/design/infrastructure/Asset.h>
#include <zel/design/infrastructure/Folder.h>
#include <zel/logical/package/Folder.h>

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

void raiseElementGone()
{
    raise<IllegalStateException>(kElementGone);
}

// The data is read from `_spHandle`, as the move has emptied the parameter. This relies on
// `_spHandle` being declared before `_spData`.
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
        raiseElementGone();
}

PackageDriver& AbstractBoundary::driver() const
{
    requireAlive();
    return *_package.driver();
}

PackageDriver& AbstractBoundary::requireOpenDriver() const
{
    // A weaker test than `isAlive`: the handle need only have a network still.
    if (!_spHandle->hasNetwork())
        raiseElementGone();
    return *_package.driver();
}

ElementKey AbstractBoundary::key() const
{
    // What is not an asset is taken for a folder without a further test, so the element must be
    // one of the two.
    if (const Asset* pAsset = asset())
        return ElementKey::asset(pAsset->URI());

    const auto spFolder = folder()->logicalFolder();
    if (!spFolder)
        raiseElementGone();
    return ElementKey::folder(spFolder->name());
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
