#pragma once

#include "design/package/metadata/schema/Set.h"

#include <zel/design/metadata/IDataFrontEnd.h>

#include <memory>

namespace zel::data {

/// Maps an asset's metadata and opens the first table, or container, of its root; a default one is made if there is
/// none. Null for an asset that is in no folder.
std::unique_ptr<Metadata::Set> openToplevel(IDesignAsset* pAsset, IDataFrontEnd::tMetadataType eType,
                                            Record::Kind eKind);

/// A new Handle on what `openToplevel` finds.
template <class Handle>
std::unique_ptr<Handle> makeToplevel(IDesignAsset* pAsset, IDataFrontEnd::tMetadataType eType, Record::Kind eKind)
{
    const auto pSet = openToplevel(pAsset, eType, eKind);
    if (!pSet)
        return nullptr;
    const auto guard = pSet->store().guard();
    return std::make_unique<Handle>(pSet->store(), pSet->offset());
}

} // namespace zel::data
