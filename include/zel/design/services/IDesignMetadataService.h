#pragma once

#include <zel/design/metadata/IDesignPropertyTable.h>
#include <zel/design/metadata/IStandardMetadata.h>

#include <cstdint>

namespace zel {

class IDesignAsset;
class IDesignResource;

/// Keeps the metadata of assets: documents, which are resources related to the asset by their metadata type, and typed
/// properties. Safe on any thread; the caller deletes what it returns, and a finder answers null when nothing matches.
///
/// A property operation works on the table it is given, or else on the asset's default table. The first use of that
/// table, even to look, adds a metadata part to the package.
class ZEL_API IDesignMetadataService {
public:
    using teValueType = IDesignProperty::teValueType;

    virtual ~IDesignMetadataService() = default;

    ZEL_NODISCARD virtual IStandardMetadata* standardMetadata(IDesignAsset* pIAsset) = 0;

    /// Throws when a document with the same three texts exists. `nSize` is the expected length, or -1.
    ZEL_NODISCARD virtual IDesignResource* createMetadataDocument(IDesignAsset* pIAsset, const WideString& zName,
                                                                  const WideString& zMetadataType,
                                                                  const WideString& zContentType,
                                                                  std::int64_t nSize = -1) = 0;
    ZEL_NODISCARD virtual IDesignResource* findMetadataDocument(IDesignAsset* pIAsset, const WideString& zName,
                                                                const WideString& zMetadataType,
                                                                const WideString& zContentType) = 0;

    ZEL_NODISCARD virtual IDesignResource* createGbXMLDocument(IDesignAsset* pIAsset, const WideString& zName,
                                                               std::int64_t nSize = -1) = 0;
    ZEL_NODISCARD virtual IDesignResource* findGbXMLDocument(IDesignAsset* pIAsset, const WideString& zName) = 0;

    ZEL_NODISCARD virtual IDesignResource* createPartAtomDocument(IDesignAsset* pIAsset, const WideString& zName,
                                                                  std::int64_t nSize = -1) = 0;
    ZEL_NODISCARD virtual IDesignResource* findPartAtomDocument(IDesignAsset* pIAsset, const WideString& zName) = 0;

    ZEL_NODISCARD virtual IDesignProperty* createPrimitive(IDesignAsset* pIAsset, const WideString& zName,
                                                           teValueType eType,
                                                           IDesignPropertyTable* pTable = nullptr) = 0;
    ZEL_NODISCARD virtual IDesignProperty* createArray(IDesignAsset* pIAsset, const WideString& zName,
                                                       teValueType eType, IDesignPropertyTable* pTable = nullptr) = 0;
    ZEL_NODISCARD virtual IDesignProperty* createMap(IDesignAsset* pIAsset, const WideString& zName,
                                                     teValueType eKeyType, teValueType eValueType,
                                                     IDesignPropertyTable* pTable = nullptr) = 0;
    ZEL_NODISCARD virtual IDesignPropertyTable* createTable(IDesignAsset* pIAsset, const WideString& zTag,
                                                            IDesignPropertyTable* pTable = nullptr) = 0;

    /// Leaves this library's tables as they are.
    virtual void extendPropertyTable(IDesignPropertyTable& rBase, IDesignPropertyTable& rExt) = 0;

    ZEL_NODISCARD virtual IDesignProperty* findProperty(IDesignAsset* pIAsset, const WideString& zName) = 0;
    ZEL_NODISCARD virtual IDesignPropertyTable* findPropertyTable(IDesignAsset* pIAsset, const WideString& zTag) = 0;

    ZEL_NODISCARD virtual IDesignPropertyEnumeration* enumerateProperties(IDesignPropertyTable* pTable) = 0;
    ZEL_NODISCARD virtual IDesignPropertyEnumeration* enumerateProperties(IDesignAsset* pIAsset) = 0;

    virtual bool removeProperty(IDesignAsset* pIAsset, const WideString& zTag,
                                IDesignPropertyTable* pTable = nullptr) = 0;

protected:
    IDesignMetadataService() = default;
};

} // namespace zel
