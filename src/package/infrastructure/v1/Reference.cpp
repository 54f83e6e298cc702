/*
 * Manages the tagged targets of a cross reference and the tagged resolutions of a target. Both are
 * child containers named by their tag, so lookup, creation and removal go by that name. Lookups
 * and creations with an empty tag are declined before the container is touched.
 */
#include "package/Failure.h"

#include <veltrix/package/framework/Properties.h>
#include <veltrix/package/infrastructure/v1/Reference.h>

namespace veltrix::platform::package::infrastructure::v1 {

using data::framework::createObject;
using xref::IXRefTarget;
using xref::IXRefTargetResolution;

bool Reference::targets(SharedPtr<data::ITypeEnum>& spTargets)
{
    return children(spTargets, IXRefTarget::_kID);
}

bool Reference::target(SharedPtr<IXRefTarget>& spTarget, const WideString& zTag, bool bCreate)
{
    if (zTag.isEmpty())
        return decline("Invalid operation - cannot find untagged target");
    // Needed because createObject makes a missing child: without this test, a mere lookup would
    // add a target.
    if (!bCreate && !container()->hasChild(zTag))
        return false;
    spTarget = createObject<IXRefTarget>(_driver, container(), zTag);
    return spTarget != nullptr;
}

bool Reference::removeTarget(const WideString& zTag)
{
    return remove(IXRefTarget::_kID, zTag);
}

bool Reference::removeTarget(SharedPtr<IXRefTarget>& spTarget)
{
    if (!spTarget)
        return false;
    // The tag is read while the object is still there, and the caller's pointer is dropped before
    // its container is removed.
    const WideString zTag = spTarget->typeInfo()->container()->name();
    spTarget.reset();
    return removeTarget(zTag);
}

bool Target::createResolution(SharedPtr<IXRefTargetResolution>& spResolution, const WideString& zTag,
                              const WideString& zPath)
{
    if (zTag.isEmpty())
        return decline("Invalid operation - cannot create untagged resolution");
    // A tag in use is refused, whereas target() hands out the existing object.
    if (container()->hasChild(zTag))
        return false;
    const auto spCreated = createObject<IXRefTargetResolution>(_driver, container(), zTag);
    if (!spCreated)
        return false;

    // Handed out before the path is stored, so when that fails the new resolution still exists and
    // the caller holds it.
    spResolution = spCreated;
    return data::framework::setString(spCreated->typeInfo()->container(), u"path", zPath) ||
           fail("Internal metadata error - failed to set property");
}

bool Target::resolution(SharedPtr<IXRefTargetResolution>& spResolution, const WideString& zTag)
{
    if (zTag.isEmpty())
        return decline("Invalid operation - cannot find untagged resolution");
    if (!container()->hasChild(zTag))
        return false;
    spResolution = find<IXRefTargetResolution>(zTag);
    return spResolution != nullptr;
}

} // namespace veltrix::platform::package::infrastructure::v1
