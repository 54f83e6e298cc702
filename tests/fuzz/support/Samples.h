#pragma once

// Content for seeds: a little of everything that a format can hold.

#include <veltrix/data/type/asset/v1/IAsset.h>
#include <zel/design/IDesignAsset.h>
#include <zel/design/metadata/IDesignPropertyTable.h>

namespace zel::test {

/// A primitive of every type.
void addPrimitives(IDesignPropertyTable& table);

/// Arrays, maps, nested properties, display names, units and a derived table.
void addCollections(IDesignPropertyTable& table);

void addReference(IDesignAsset& asset);

/// A scene with objects, relations, and geometry both in the store and linked.
void addScene(veltrix::platform::data::IType& parent);

/// A sub-asset, a cross-reference, a plain resource and one of interop content, all committed.
void addConnections(veltrix::platform::data::type::asset::v1::IAsset& asset);

/// Stores of the data library: one with a value of every type, a table and a description, and one with a scene.
/// @{
SharedPtr<veltrix::platform::data::IDataStore> storeOfValues();
SharedPtr<veltrix::platform::data::IDataStore> storeOfScene();
/// @}

} // namespace zel::test
