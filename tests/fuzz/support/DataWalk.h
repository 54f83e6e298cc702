#pragma once

// These use all that the data library and the platform layer have read, as a client would, and then change some of it.

#include <veltrix/data/type/asset/v1/IAsset.h>
#include <zel/Types.h>

namespace zel::test {

/// Declares the record format of the seeds' vertex channels, unless the locator has it, and answers its name.
WideString declarePointFormat(veltrix::platform::data::ISchemaLocator& locator);

/// Reads a closed reader, but not beyond the first megabyte: a small file may inflate to any size.
void drain(IDataReader& reader);

/// The asset, its typed children, resources, cross-references and sub-assets.
void walkAsset(veltrix::platform::data::type::asset::v1::IAsset& asset);

/// The store's containers as they are and as typed objects; they are removed in the end.
void walkStore(const SharedPtr<veltrix::platform::data::IDataStore>& spStore);

/// The driver of a platform package that lasts as long as the process.
veltrix::platform::data::IDriver& platformDriver();

} // namespace zel::test
