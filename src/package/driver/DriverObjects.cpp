/*
 * Adapts a few operations of the shared reference and scene classes to design assets.
 */
#include "package/driver/DriverObjects.h"

namespace veltrix::platform::package::driver {

// Goes on only to create a missing target or to open an existing one: for an existing target with
// bCreate, true != true is false.
bool XRef1::target(SharedPtr<xref::IXRefTarget>& spTarget, const WideString& zTag, bool bCreate)
{
    return !zTag.isEmpty() && container()->hasChild(zTag) != bCreate && Reference::target(spTarget, zTag, bCreate);
}

bool Scene1::unrelate(teRelation eKind, const WideString& zSource, const WideString& zTarget)
{
    // The answer tells of the forward entry alone; the back link is erased either way.
    const bool bErased = _erase(eKind, zSource, zTarget);
    _eraseBackLink(eKind, zSource, zTarget);
    return bErased;
}

bool Scene1::removeNode(const WideString& zName)
{
    Scene::removeNode(zName);
    return true;
}

} // namespace veltrix::platform::package::driver
