/*
 * Carries out the metadata work on design assets: documents, properties and property tables are
 * created, found, listed and removed here. The public overrides take the asset or table as an
 * argument, since the service itself holds nothing between calls. Beside them stands a second set
 * of methods with the prefix inner, which skip the argument checks, so whoever calls those must
 * have validated the arguments first. The inner methods are not part of the interface that the
 * broker hands out, so reaching them takes a pointer to this concrete class.
 */
#pragma once

#include <zel/design/services/IDesignMetadataService.h>
#include <zel/design/services/ServiceBase.h>

namespace zel {

/// The library's metadata service. It has no state of its own.
class ZEL_API DesignMetadataService : public IDesignMetadataService, public ServiceBase {
public:
    // Registering the service points it at the registering broker, so the one given here counts
    // until then. Being explicit, the constructor never turns a broker pointer into a service
    // silently.
    explicit DesignMetadataService(DesignPackageServiceBroker* pBroker) : ServiceBase(pBroker) {}

    ZEL_NODISCARD IStandardMetadata* standardMetadata(IDesignAsset* pIAsset) override;
    // The three strings share one type, so swapped arguments still compile; keep the order name,
    // metadata type, content type. The default size is filled in from the static type at the call,
    // so it must stay equal to the one in the interface.
    ZEL_NODISCARD IDesignResource* createMetadataDocument(IDesignAsset* pIAsset, const WideString& zName,
                                                          const WideString& zMetadataType,
                                                          const WideString& zContentType,
                                                          std::int64_t nSize = -1) override;
    ZEL_NODISCARD IDesignResource* findMetadataDocument(IDesignAsset* pIAsset, const WideString& zName,
                                                        const WideString& zMetadataType,
                                                        const WideString& zContentType) override;
    // The caller gives neither a metadata type nor a content type here, unlike with the general
    // call.
    ZEL_NODISCARD IDesignResource* createGbXMLDocument(IDesignAsset* pIAsset, const WideString& zName,
                                                       std::int64_t nSize = -1) override;
    ZEL_NODISCARD IDesignResource* findGbXMLDocument(IDesignAsset* pIAsset, const WideString& zName) override;
    ZEL_NODISCARD IDesignResource* createPartAtomDocument(IDesignAsset* pIAsset, const WideString& zName,
                                                          std::int64_t nSize = -1) override;
    ZEL_NODISCARD IDesignResource* findPartAtomDocument(IDesignAsset* pIAsset, const WideString& zName) override;
    // A call with three arguments arrives with a null table, so an omitted table and an explicit
    // null look the same to the implementation.
    ZEL_NODISCARD IDesignProperty* createPrimitive(IDesignAsset* pIAsset, const WideString& zName, teValueType eType,
                                                   IDesignPropertyTable* pTable = nullptr) override;
    ZEL_NODISCARD IDesignProperty* createArray(IDesignAsset* pIAsset, const WideString& zName, teValueType eType,
                                               IDesignPropertyTable* pTable = nullptr) override;
    // Key type comes before value type. Both are the same enumeration, so the compiler does not
    // catch a swap.
    ZEL_NODISCARD IDesignProperty* createMap(IDesignAsset* pIAsset, const WideString& zName, teValueType eKeyType,
                                             teValueType eValueType, IDesignPropertyTable* pTable = nullptr) override;
    ZEL_NODISCARD IDesignPropertyTable* createTable(IDesignAsset* pIAsset, const WideString& zTag,
                                                    IDesignPropertyTable* pTable = nullptr) override;
    // Both tables are references, so neither can be left out, and the base goes first.
    void extendPropertyTable(IDesignPropertyTable& rBase, IDesignPropertyTable& rExt) override;
    ZEL_NODISCARD IDesignProperty* findProperty(IDesignAsset* pIAsset, const WideString& zName) override;
    ZEL_NODISCARD IDesignPropertyTable* findPropertyTable(IDesignAsset* pIAsset, const WideString& zTag) override;
    // The static type of the pointer chooses between this overload and the one for an asset.
    ZEL_NODISCARD IDesignPropertyEnumeration* enumerateProperties(IDesignPropertyTable* pTable) override;
    ZEL_NODISCARD IDesignPropertyEnumeration* enumerateProperties(IDesignAsset* pIAsset) override;
    bool removeProperty(IDesignAsset* pIAsset, const WideString& zTag, IDesignPropertyTable* pTable = nullptr) override;

    /// The operations without their argument checks, as the assets call them.
    ZEL_NODISCARD IDesignResource* innerFindMetadataDocument(IDesignAsset* pIAsset, const WideString& zName,
                                                             const WideString& zMetadataType,
                                                             const WideString& zContentType);
    // There is no default size here: a caller that relies on -1 above has to pass it itself.
    ZEL_NODISCARD IDesignResource* innerCreateMetadataDocument(IDesignAsset* pIAsset, const WideString& zName,
                                                               const WideString& zMetadataType,
                                                               const WideString& zContentType, std::int64_t nSize);
    ZEL_NODISCARD IDesignProperty* innerCreatePrimitive(IDesignAsset* pIAsset, const WideString& zName,
                                                        teValueType eType, IDesignPropertyTable* pTable);
    ZEL_NODISCARD IDesignProperty* innerCreateArray(IDesignAsset* pIAsset, const WideString& zName, teValueType eType,
                                                    IDesignPropertyTable* pTable);
    ZEL_NODISCARD IDesignProperty* innerCreateMap(IDesignAsset* pIAsset, const WideString& zName, teValueType eKeyType,
                                                  teValueType eValueType, IDesignPropertyTable* pTable);
    ZEL_NODISCARD IDesignPropertyTable* innerCreateTable(IDesignAsset* pIAsset, const WideString& zTag,
                                                         IDesignPropertyTable* pTable);
    ZEL_NODISCARD IDesignProperty* innerFindProperty(IDesignAsset* pIAsset, const WideString& zName);
    ZEL_NODISCARD IDesignPropertyEnumeration* innerEnumerateProperties(IDesignAsset* pIAsset);
    // Takes no table, unlike the public removal, so a caller that has one cannot pass it on here.
    bool innerRemoveProperty(IDesignAsset* pIAsset, const WideString& zTag);
    bool innerRenameProperty(IDesignAsset* pIAsset, const WideString& zTag, const WideString& zWhat);
};

} // namespace zel
