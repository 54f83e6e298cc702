#pragma once

#include <zel/design/services/IDesignMetadataService.h>
#include <zel/design/services/ServiceBase.h>

namespace zel {

/// The library's metadata service. It has no state of its own.
class ZEL_API DesignMetadataService : public IDesignMetadataService, public ServiceBase {
public:
    explicit DesignMetadataService(DesignPackageServiceBroker* pBroker) : ServiceBase(pBroker) {}

    [[nodiscard]] IStandardMetadata* standardMetadata(IDesignAsset* pIAsset) override;
    [[nodiscard]] IDesignResource* createMetadataDocument(IDesignAsset* pIAsset, const WideString& zName,
                                                          const WideString& zMetadataType,
                                                          const WideString& zContentType,
                                                          std::int64_t nSize = -1) override;
    [[nodiscard]] IDesignResource* findMetadataDocument(IDesignAsset* pIAsset, const WideString& zName,
                                                        const WideString& zMetadataType,
                                                        const WideString& zContentType) override;
    [[nodiscard]] IDesignResource* createGbXMLDocument(IDesignAsset* pIAsset, const WideString& zName,
                                                       std::int64_t nSize = -1) override;
    [[nodiscard]] IDesignResource* findGbXMLDocument(IDesignAsset* pIAsset, const WideString& zName) override;
    [[nodiscard]] IDesignResource* createPartAtomDocument(IDesignAsset* pIAsset, const WideString& zName,
                                                          std::int64_t nSize = -1) override;
    [[nodiscard]] IDesignResource* findPartAtomDocument(IDesignAsset* pIAsset, const WideString& zName) override;
    [[nodiscard]] IDesignProperty* createPrimitive(IDesignAsset* pIAsset, const WideString& zName, teValueType eType,
                                                   IDesignPropertyTable* pTable = nullptr) override;
    [[nodiscard]] IDesignProperty* createArray(IDesignAsset* pIAsset, const WideString& zName, teValueType eType,
                                               IDesignPropertyTable* pTable = nullptr) override;
    [[nodiscard]] IDesignProperty* createMap(IDesignAsset* pIAsset, const WideString& zName, teValueType eKeyType,
                                             teValueType eValueType, IDesignPropertyTable* pTable = nullptr) override;
    [[nodiscard]] IDesignPropertyTable* createTable(IDesignAsset* pIAsset, const WideString& zTag,
                                                    IDesignPropertyTable* pTable = nullptr) override;
    void extendPropertyTable(IDesignPropertyTable& rBase, IDesignPropertyTable& rExt) override;
    [[nodiscard]] IDesignProperty* findProperty(IDesignAsset* pIAsset, const WideString& zName) override;
    [[nodiscard]] IDesignPropertyTable* findPropertyTable(IDesignAsset* pIAsset, const WideString& zTag) override;
    [[nodiscard]] IDesignPropertyEnumeration* enumerateProperties(IDesignPropertyTable* pTable) override;
    [[nodiscard]] IDesignPropertyEnumeration* enumerateProperties(IDesignAsset* pIAsset) override;
    bool removeProperty(IDesignAsset* pIAsset, const WideString& zTag, IDesignPropertyTable* pTable = nullptr) override;

    /// The operations without their argument checks, as the assets call them.
    [[nodiscard]] IDesignResource* innerFindMetadataDocument(IDesignAsset* pIAsset, const WideString& zName,
                                                             const WideString& zMetadataType,
                                                             const WideString& zContentType);
    [[nodiscard]] IDesignResource* innerCreateMetadataDocument(IDesignAsset* pIAsset, const WideString& zName,
                                                               const WideString& zMetadataType,
                                                               const WideString& zContentType, std::int64_t nSize);
    [[nodiscard]] IDesignProperty* innerCreatePrimitive(IDesignAsset* pIAsset, const WideString& zName,
                                                        teValueType eType, IDesignPropertyTable* pTable);
    [[nodiscard]] IDesignProperty* innerCreateArray(IDesignAsset* pIAsset, const WideString& zName, teValueType eType,
                                                    IDesignPropertyTable* pTable);
    [[nodiscard]] IDesignProperty* innerCreateMap(IDesignAsset* pIAsset, const WideString& zName, teValueType eKeyType,
                                                  teValueType eValueType, IDesignPropertyTable* pTable);
    [[nodiscard]] IDesignPropertyTable* innerCreateTable(IDesignAsset* pIAsset, const WideString& zTag,
                                                         IDesignPropertyTable* pTable);
    [[nodiscard]] IDesignProperty* innerFindProperty(IDesignAsset* pIAsset, const WideString& zName);
    [[nodiscard]] IDesignPropertyEnumeration* innerEnumerateProperties(IDesignAsset* pIAsset);
    bool innerRemoveProperty(IDesignAsset* pIAsset, const WideString& zTag);
    bool innerRenameProperty(IDesignAsset* pIAsset, const WideString& zTag, const WideString& zWhat);
};

} // namespace zel
