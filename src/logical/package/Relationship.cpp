/*
 * Describes a link to a target, given either as a part, held weakly, or as a name.
 */
#include <zel/logical/package/Part.h>
#include <zel/logical/package/Relationship.h>

namespace zel::logical::package {

Relationship::Relationship(const SharedPtr<Part>& spTarget, WideString zType, unsigned eTargetMode)
    : _wpTarget(spTarget), _zType(std::move(zType)), _eTargetMode(eTargetMode)
{}

Relationship::Relationship(WideString zTarget, WideString zType, unsigned eTargetMode)
    : _zType(std::move(zType)), _zTarget(std::move(zTarget)), _eTargetMode(eTargetMode)
{}

SharedPtr<Part> Relationship::targetPart() const
{
    return _wpTarget.lock();
}

WideString Relationship::target() const
{
    // A live part's current name wins. Once the part is gone, only the stored text remains, which
    // this constructor form never set.
    const SharedPtr<Part> spTarget = targetPart();
    return spTarget ? spTarget->name() : _zTarget;
}

} // namespace zel::logical::package
