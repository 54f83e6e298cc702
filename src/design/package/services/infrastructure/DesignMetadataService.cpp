#include "design/package/infrastructure/AbstractBoundary.h"
#include "design/package/metadata/infrastructure/StandardPropertyTable.h"

#include <zel/design/IDesignAsset.h>
#include <zel/design/IDesignResource.h>
#include <zel/design/infrastructure/Asset.h>
#include <zel/design/metadata/IDataFrontEnd.h>
#include <zel/design/services/DesignAssetService.h>
#include <zel/design/services/DesignMetadataService.h>
#include <zel/design/services/ServiceHelper.h>

namespace zel {
namespace {

using data::IDataFrontEnd;
using metadata::PropertyTable;

constexpr const char16_t* kzGbXMLContentType = u"application/xml";
constexpr const char16_t* kzPartAtomContentType = u"application/atom+xml";

constexpr const char* kzSource = "DesignMetadataService";

constexpr Message kDocumentExists{"MetadataDocument exists!", "zel::DesignMetadataService::innerCreateMetadataDocument",
                                  kzSource, 0};
constexpr Message kCompanion{"The part keeps what another asset has, and has no metadata of its own: ",
                             "zel::DesignMetadataService::defaultTable", kzSource, 1};
constexpr Message kNoDefaultTable{"pDefaultTable != 0", "zel::DesignMetadataService::findPropertyTable", kzSource, 0};

bool hasAsset(const IDesignAsset* pIAsset)
{
    return contract::precondition(pIAsset != nullptr, "pIAsset != 0", "0");
}

bool hasName(const WideString& zName)
{
    return contract::precondition(!zName.isEmpty(), "!zName.isEmpty()", "0");
}

bool hasTag(const WideString& zTag)
{
    return contract::precondition(!zTag.isNull(), "zTag != 0", "0");
}

bool namesDocument(const WideString& zName, const WideString& zMetadataType, const WideString& zContentType)
{
    return hasName(zName) && contract::precondition(!zMetadataType.isEmpty(), "!zMetadataType.isEmpty()", "0") &&
           contract::precondition(!zContentType.isEmpty(), "!zContentType.isEmpty()", "0");
}

std::unique_ptr<IDesignPropertyTable> defaultTable(IDesignAsset* pIAsset, const char* zFunction)
{
    auto pTable = own(IDataFrontEnd::toplevel(pIAsset, IDataFrontEnd::eUserXML));
    if (const auto* pAsset = dynamic_cast<const infrastructure::AbstractBoundary*>(pIAsset);
        !pTable && pAsset && pAsset->asset() && pAsset->asset()->isCompanion())
        raise<IllegalStateException>(kCompanion, pIAsset->URI());
    if (!pTable)
        raise<MemoryException>({"Memory allocation failed", zFunction, kzSource, 0});
    return pTable;
}

/// For one expression: the table that the caller gave, or else the asset's default table.
class ChosenTable {
public:
    ChosenTable(IDesignAsset* pIAsset, IDesignPropertyTable* pGiven)
        : _pDefault(pGiven == nullptr ? PropertyTable::toplevel(pIAsset, IDataFrontEnd::eUserXML) : nullptr),
          _pTable(pGiven == nullptr ? _pDefault.get() : pGiven)
    {}

    IDesignPropertyTable* operator->() const { return _pTable; }

private:
    std::unique_ptr<PropertyTable> _pDefault;
    IDesignPropertyTable* _pTable;
};

} // namespace

IStandardMetadata* DesignMetadataService::standardMetadata(IDesignAsset* pIAsset)
{
    return std::make_unique<metadata::StandardPropertyTable>(PropertyTable::toplevel(pIAsset, IDataFrontEnd::eStandard))
        .release();
}

IDesignResource* DesignMetadataService::createMetadataDocument(IDesignAsset* pIAsset, const WideString& zName,
                                                               const WideString& zMetadataType,
                                                               const WideString& zContentType, std::int64_t nSize)
{
    if (!namesDocument(zName, zMetadataType, zContentType) || !hasAsset(pIAsset))
        return nullptr;
    return innerCreateMetadataDocument(pIAsset, zName, zMetadataType, zContentType, nSize);
}

IDesignResource* DesignMetadataService::findMetadataDocument(IDesignAsset* pIAsset, const WideString& zName,
                                                             const WideString& zMetadataType,
                                                             const WideString& zContentType)
{
    if (!namesDocument(zName, zMetadataType, zContentType) || !hasAsset(pIAsset))
        return nullptr;
    return innerFindMetadataDocument(pIAsset, zName, zMetadataType, zContentType);
}

IDesignResource* DesignMetadataService::createGbXMLDocument(IDesignAsset* pIAsset, const WideString& zName,
                                                            std::int64_t nSize)
{
    if (!hasName(zName) || !hasAsset(pIAsset))
        return nullptr;
    return innerCreateMetadataDocument(pIAsset, zName, IDesignPropertyTable::kzGBXMLType, kzGbXMLContentType, nSize);
}

IDesignResource* DesignMetadataService::findGbXMLDocument(IDesignAsset* pIAsset, const WideString& zName)
{
    if (!hasAsset(pIAsset) || !hasName(zName))
        return nullptr;
    return innerFindMetadataDocument(pIAsset, zName, IDesignPropertyTable::kzGBXMLType, kzGbXMLContentType);
}

IDesignResource* DesignMetadataService::createPartAtomDocument(IDesignAsset* pIAsset, const WideString& zName,
                                                               std::int64_t nSize)
{
    if (!hasAsset(pIAsset) || !hasName(zName))
        return nullptr;
    return innerCreateMetadataDocument(pIAsset, zName, IDesignPropertyTable::kzPartAtom, kzPartAtomContentType, nSize);
}

IDesignResource* DesignMetadataService::findPartAtomDocument(IDesignAsset* pIAsset, const WideString& zName)
{
    if (!hasAsset(pIAsset) || !hasName(zName))
        return nullptr;
    return innerFindMetadataDocument(pIAsset, zName, IDesignPropertyTable::kzPartAtom, kzPartAtomContentType);
}

IDesignProperty* DesignMetadataService::createPrimitive(IDesignAsset* pIAsset, const WideString& zName,
                                                        teValueType eType, IDesignPropertyTable* pTable)
{
    return innerCreatePrimitive(pIAsset, zName, eType, pTable);
}

IDesignProperty* DesignMetadataService::createArray(IDesignAsset* pIAsset, const WideString& zName, teValueType eType,
                                                    IDesignPropertyTable* pTable)
{
    return innerCreateArray(pIAsset, zName, eType, pTable);
}

IDesignProperty* DesignMetadataService::createMap(IDesignAsset* pIAsset, const WideString& zName, teValueType eKeyType,
                                                  teValueType eValueType, IDesignPropertyTable* pTable)
{
    if (!contract::precondition(eKeyType != IDesignProperty::eProperty, "eKeyType != IDesignProperty::eProperty", "0"))
        return nullptr;
    return innerCreateMap(pIAsset, zName, eKeyType, eValueType, pTable);
}

IDesignPropertyTable* DesignMetadataService::createTable(IDesignAsset* pIAsset, const WideString& zTag,
                                                         IDesignPropertyTable* pTable)
{
    return hasTag(zTag) ? innerCreateTable(pIAsset, zTag, pTable) : nullptr;
}

void DesignMetadataService::extendPropertyTable(IDesignPropertyTable& rBase, IDesignPropertyTable& rExt)
{
    if (contract::precondition(&rExt != &rBase, "&rExt != &rBase"))
        rBase.reserved27(rExt);
}

IDesignProperty* DesignMetadataService::findProperty(IDesignAsset* pIAsset, const WideString& zName)
{
    return innerFindProperty(pIAsset, zName);
}

IDesignPropertyTable* DesignMetadataService::findPropertyTable(IDesignAsset* pIAsset, const WideString& zTag)
{
    if (!hasTag(zTag))
        return nullptr;

    const auto pDefaultTable = own(IDataFrontEnd::toplevel(pIAsset, IDataFrontEnd::eUserXML));
    if (!pDefaultTable)
        raise<SideEffectException>(kNoDefaultTable);
    return pDefaultTable->table(zTag);
}

IDesignPropertyEnumeration* DesignMetadataService::enumerateProperties(IDesignPropertyTable* pTable)
{
    return pTable != nullptr ? pTable->properties() : nullptr;
}

IDesignPropertyEnumeration* DesignMetadataService::enumerateProperties(IDesignAsset* pIAsset)
{
    return innerEnumerateProperties(pIAsset);
}

bool DesignMetadataService::removeProperty(IDesignAsset* pIAsset, const WideString& zTag, IDesignPropertyTable* pTable)
{
    return contract::precondition(!zTag.isEmpty(), "!zTag.isEmpty()", "false") &&
           ChosenTable(pIAsset, pTable)->remove(zTag);
}

IDesignResource* DesignMetadataService::innerFindMetadataDocument(IDesignAsset* pIAsset, const WideString& zName,
                                                                  const WideString& zMetadataType,
                                                                  const WideString& zContentType)
{
    for (auto pResource : eachOwned(pIAsset->findRelatedResourceByType(zMetadataType))) {
        if (pResource->name() == zName && pResource->type() == zContentType)
            return pResource.release();
    }
    return nullptr;
}

IDesignResource* DesignMetadataService::innerCreateMetadataDocument(IDesignAsset* pIAsset, const WideString& zName,
                                                                    const WideString& zMetadataType,
                                                                    const WideString& zContentType, std::int64_t nSize)
{
    if (own(innerFindMetadataDocument(pIAsset, zName, zMetadataType, zContentType)))
        raise<Exception>(kDocumentExists);

    auto& owner = dynamic_cast<infrastructure::AbstractBoundary&>(*pIAsset);
    return ServiceHelper::assetService(owner.broker())
        .innerCreateRelatedResource(&owner, zName, zContentType, zMetadataType, nSize);
}

IDesignProperty* DesignMetadataService::innerCreatePrimitive(IDesignAsset* pIAsset, const WideString& zName,
                                                             teValueType eType, IDesignPropertyTable* pTable)
{
    return ChosenTable(pIAsset, pTable)->createPrimitive(zName, eType);
}

IDesignProperty* DesignMetadataService::innerCreateArray(IDesignAsset* pIAsset, const WideString& zName,
                                                         teValueType eType, IDesignPropertyTable* pTable)
{
    return ChosenTable(pIAsset, pTable)->createArray(zName, eType);
}

IDesignProperty* DesignMetadataService::innerCreateMap(IDesignAsset* pIAsset, const WideString& zName,
                                                       teValueType eKeyType, teValueType eValueType,
                                                       IDesignPropertyTable* pTable)
{
    return ChosenTable(pIAsset, pTable)->createMap(zName, eKeyType, eValueType);
}

IDesignPropertyTable* DesignMetadataService::innerCreateTable(IDesignAsset* pIAsset, const WideString& zTag,
                                                              IDesignPropertyTable* pTable)
{
    return ChosenTable(pIAsset, pTable)->createTable(zTag);
}

IDesignProperty* DesignMetadataService::innerFindProperty(IDesignAsset* pIAsset, const WideString& zName)
{
    return defaultTable(pIAsset, "zel::DesignMetadataService::innerFindProperty")->property(zName);
}

IDesignPropertyEnumeration* DesignMetadataService::innerEnumerateProperties(IDesignAsset* pIAsset)
{
    return defaultTable(pIAsset, "zel::DesignMetadataService::innerEnumerateProperties")->properties();
}

bool DesignMetadataService::innerRemoveProperty(IDesignAsset* pIAsset, const WideString& zTag)
{
    return defaultTable(pIAsset, "zel::DesignMetadataService::innerRemoveProperty")->remove(zTag);
}

bool DesignMetadataService::innerRenameProperty(IDesignAsset* pIAsset, const WideString& zTag, const WideString& zWhat)
{
    return defaultTable(pIAsset, "zel::DesignMetadataService::innerRenameProperty")->rename(zTag, zWhat);
}

} // namespace zel
