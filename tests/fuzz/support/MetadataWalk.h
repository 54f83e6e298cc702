#pragma once

// These use all that was read from an asset's metadata, as a client would.

#include <zel/design/IDesignAsset.h>
#include <zel/design/metadata/IDesignPropertyTable.h>

namespace zel::test {

/// Reads every property, then writes to each, and renames, removes and derives some.
void walkTable(IDesignPropertyTable& table);

void walkReferences(IDesignAsset& asset);

} // namespace zel::test
