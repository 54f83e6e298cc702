#include "design/package/signatures/infrastructure/ComponentParts.h"

#include "design/package/services/infrastructure/ElementTree.h"

#include <zel/design/infrastructure/Asset.h>
#include <zel/design/infrastructure/PackageDriver.h>
#include <zel/logical/package/Root.h>

#include <unordered_set>

namespace zel::infrastructure {

using logical::package::Part;

PartList componentParts(AbstractBoundary& component)
{
    // A metadata part is met twice: through its asset, and as a resource of its folder.
    PartList parts;
    std::unordered_set<const Part*> listed;
    const auto add = [&](const SharedPtr<Part>& spPart) {
        if (spPart && listed.insert(spPart.get()).second)
            parts.push_back(spPart);
    };

    const ElementTree tree(component);
    const SharedPtr<logical::package::Root> spRoot = component.driver().logicalRoot();
    for (const ElementTree::Element& element : tree.elements()) {
        const SharedPtr<Part> spPart = element.pBoundary->asset() ? element.pBoundary->asset()->part() : nullptr;
        if (!spPart)
            continue;
        add(spPart);
        for (const auto& spRelationship : spPart->relationshipList()) {
            if (isMetadataRelationship(spRelationship->type()))
                add(spRoot->part(spRelationship->target()));
        }
    }
    return parts;
}

} // namespace zel::infrastructure
