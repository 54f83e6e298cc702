#pragma once

#include <zel/design/services/IDesignMetadataService.h>
#include <zel/design/services/ServiceBase.h>

namespace zel {

/// The library's metadata service. It has no state of its own.
class ZEL_API DesignMetadataService : public IDesignMetadataService, public ServiceBase {
public:
    explicit DesignMetadataService(DesignPackageServiceBroker* pBroker) : ServiceBase(pBroker) {}

    IStandardMetadata* standardMetadata(IDesignAsset* pIAsset) override;
    IDesignResource* createMetadataDocument(IDesignAsset* pIAsset, const WideString& zName,
                                            const WideString& zMetadataType, const WideString& zContentType,
                                            std::int64_t nSize = -1) override;
    IDesignResource* findMetadataDocument(IDesignAsset* pIAsset, const WideString& zName,
                                          const WideString& zMetadataType, const WideString& zContentType) override;
    IDesignResource* createGbXMLDocument(IDesignAsset* pIAsset, const WideString& zName,
                                         std::int64_t nSize = -1) override;
    IDesignResource* findGbXMLDocument(IDesignAsset* pIAsset, const WideString& zName) override;
    IDesignResource* createPartAtomDocument(IDesignAsset* pIAsset, const WideString& zName,
                                            std::int64_t nSize = -1) override;
    IDesignResource* findPartAtomDocument(IDesignAsset* pIAsset, const WideString& zName) override;
    IDesignProperty* createPrimitive(IDesignAsset* pIAsset, const WideString& zName, teValueType eType,
                                     IDesignPropertyTable* pTable = nullptr) override;
    IDesignProperty* createArray(IDesignAsset* pIAsset, const WideString& zName, teValueType eType,
                                 IDesignPropertyTable* pTable = nullptr) override;
    IDesignProperty* createMap(IDesignAsset* pIAsset, const WideString& zName, teValueType eKeyType,
                               teValueType eValueType, IDesignPropertyTable* pTable = nullptr) override;
    IDesignPropertyTable* createTable(IDesignAsset* pIAsset, const WideString& zTag,
                                      IDesignPropertyTable* pTable = nullptr) override;
    void extendPropertyTable(IDesignPropertyTable& rBase, IDesignPropertyTable& rExt) override;
    IDesignProperty* findProperty(IDesignAsset* pIAsset, const WideString& zName) override;
    IDesignPropertyTable* findPropertyTable(IDesignAsset* pIAsset, const WideString& zTag) override;
    IDesignPropertyEnumeration* enumerateProperties(IDesignPropertyTable* pTable) override;
    IDesignPropertyEnumeration* enumerateProperties(IDesignAsset* pIAsset) override;
    bool removeProperty(IDesignAsset* pIAsset, const WideString& zTag, IDesignPropertyTable* pTable = nullptr) override;

    /// The operations without their argument checks, as the assets call them.
    IDesignResource* innerFindMetadataDocument(IDesignAsset* pIAsset, const WideString& zName,
                                               const WideString& zMetadataType, const WideString& zContentType);
    IDesignResource* innerCreateMetadataDocument(IDesignAsset* pIAsset, const WideString& zName,
                                                 const WideString& zMetadataType, const WideString& zContentType,
                                                 std::int64_t nSize);
    IDesignProperty* innerCreatePrimitive(IDesignAsset* pIAsset, const WideString& zName, teValueType eType,
                                          IDesignPropertyTable* pTable);
    IDesignProperty* innerCreateArray(IDesignAsset* pIAsset, const WideString& zName, teValueType eType,
                                      IDesignPropertyTable* pTable);
    IDesignProperty* innerCreateMap(IDesignAsset* pIAsset, const WideString& zName, teValueType eKeyType,
                                    teValueType eValueType, IDesignPropertyTable* pTable);
    IDesignPropertyTable* innerCreateTable(IDesignAsset* pIAsset, const WideString& zTag, IDesignPropertyTable* pTable);
    IDesignProperty* innerFindProperty(IDesignAsset* pIAsset, const WideString& zName);
    IDesignPropertyEnumeration* innerEnumerateProperties(IDesignAsset* pIAsset);
    bool innerRemoveProperty(IDesignAsset* pIAsset, const WideString& zTag);
    bool innerRenameProperty(IDesignAsset* pIAsset, const WideString& zTag, const WideString& zWhat);
};

} // namespace zel
