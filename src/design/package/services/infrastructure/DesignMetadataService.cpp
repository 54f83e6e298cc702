/*
 * Gives access to the metadata of design assets: properties, which live in tables, and metadata
 * documents, which are resources related to the asset. Creating, finding, removing and renaming a
 * property go through `ChosenTable`, which uses the caller's table or else opens the asset's
 * default one. An asset that must leave its property part to a namesake has no default table, and
 * those operations then answer null or false instead of throwing. Documents are recognised by
 * relationship type, name and content type together, and are made by the asset service.
 */
#include "design/package/infrastructure/Arguments.h"
#include "design/package/metadata/frontend/MetadataPart.h"
#include "design/package/metadata/frontend/PackageStores.h"
#include "design/package/metadata/infrastructure/StandardPropertyTable.h"

#include <veltrix/core/EachOwned.h>
#include <zel/design/IDesignAsset.h>
#include <zel/design/IDesignResource.h>
#include <zel/design/infrastructure/Asset.h>
#include <zel/design/metadata/IDataFrontEnd.h>
#include <zel/design/services/DesignAssetService.h>
#include <zel/design/services/DesignMetadataService.h>
#include <zel/design/services/ServiceLookup.h>

namespace zel {
namespace {

using data::IDataFrontEnd;
using infrastructure::AbstractBoundary;
using infrastructure::givenBoundary;
using infrastructure::isGiven;
using infrastructure::isGivenText;
using infrastructure::isNotNullText;
using infrastructure::kzTagGiven;
using infrastructure::requireBoundary;
using metadata::PropertyTable;

// Given as the resource's type on creation and compared again on search, so changing one of these
// would hide documents that were stored with the old value.
constexpr const char16_t* kzGbXMLContentType = u"application/xml";
constexpr const char16_t* kzPartAtomContentType = u"application/atom+xml";

constexpr const char* kzSource = "DesignMetadataService";

// This text is thrown in an exception, whereas the two expressions below are only reported before
// a neutral return.
constexpr const char* kzNoAsset = "The asset is null or no asset of a design package.";
constexpr const char* kzNoAssetGiven = "pIAsset != 0";
constexpr const char* kzNoBoundary = "pAbstractBoundary != 0";

constexpr Message kDocumentExists{"MetadataDocument exists!", "zel::DesignMetadataService::innerCreateMetadataDocument",
                                  kzSource, 1};
constexpr Message kNoDefaultTable{"pDefaultTable != 0", "zel::DesignMetadataService::findPropertyTable", kzSource, 2};
constexpr Message kCompanion{"The part keeps what another asset has, and has no metadata of its own: ",
                             "zel::DesignMetadataService::requireAsset", kzSource, 14};

/// What each operation that needs an asset's table says when it is given none.
struct NoAsset {
    // Each operation has a number of its own, so an error tells which one was called, even for
    // `kRemove` and `kInnerRemove`, which share their text.
    static constexpr Message kStandard{kzNoAsset, "zel::DesignMetadataService::standardMetadata", kzSource, 3};
    static constexpr Message kFindTable{kzNoAsset, "zel::DesignMetadataService::findPropertyTable", kzSource, 4};
    static constexpr Message kRemove{kzNoAsset, "zel::DesignMetadataService::removeProperty", kzSource, 5};
    static constexpr Message kCreatePrimitive{kzNoAsset, "zel::DesignMetadataService::innerCreatePrimitive", kzSource,
                                              6};
    static constexpr Message kCreateArray{kzNoAsset, "zel::DesignMetadataService::innerCreateArray", kzSource, 7};
    static constexpr Message kCreateMap{kzNoAsset, "zel::DesignMetadataService::innerCreateMap", kzSource, 8};
    static constexpr Message kCreateTable{kzNoAsset, "zel::DesignMetadataService::innerCreateTable", kzSource, 9};
    static constexpr Message kFind{kzNoAsset, "zel::DesignMetadataService::innerFindProperty", kzSource, 10};
    static constexpr Message kEnumerate{kzNoAsset, "zel::DesignMetadataService::innerEnumerateProperties", kzSource,
                                        11};
    static constexpr Message kInnerRemove{kzNoAsset, "zel::DesignMetadataService::innerRemoveProperty", kzSource, 12};
    static constexpr Message kRename{kzNoAsset, "zel::DesignMetadataService::innerRenameProperty", kzSource, 13};
};

constexpr const char* kzDocumentNameGiven = "!zName.isEmpty()";

// Stops at the first empty text, so at most one is reported. The asset is checked separately by
// the callers.
bool namesDocument(const WideString& zName, const WideString& zMetadataType, const WideString& zContentType)
{
    return isGivenText(zName, kzDocumentNameGiven, "0") &&
           isGivenText(zMetadataType, "!zMetadataType.isEmpty()", "0") &&
           isGivenText(zContentType, "!zContentType.isEmpty()", "0");
}

// Returns its argument so that it can stand inside another call. Two different exceptions are
// possible: `InvalidParameterException` for what is no asset, and `IllegalStateException` for a
// companion.
IDesignAsset* requireAsset(IDesignAsset* pIAsset, const Message& noAsset)
{
    const auto& boundary = requireBoundary<InvalidParameterException>(pIAsset, noAsset);
    // A boundary need not have an asset at this point, and one without is let through.
    if (boundary.asset() && boundary.asset()->isCompanion())
        raise<IllegalStateException>(kCompanion, pIAsset->URI());
    return pIAsset;
}

/// Whether the part that the asset's own properties would take keeps those of its namesake: a component or segment
/// and a resource of its name inside it, ignoring ASCII case, compete for one, and the first to use it keeps it.
bool yieldsToNamesake(IDesignAsset* pIAsset)
{
    // Held until the answer has been worked out, and released on return, before `defaultTable`
    // opens a table.
    const auto locked = data::PackageStores::lock();
    AbstractBoundary* pAsset = infrastructure::boundaryOf(pIAsset);
    // An asset that is gone does not count as yielding, so `defaultTable` goes on to open its
    // table. The test for life comes first because the metadata part is made from the boundary.
    return pAsset && pAsset->isAlive() &&
           data::MetadataPart(*pAsset, IDataFrontEnd::eUserXML).standing() == data::MetadataPart::Standing::eRivals;
}

/// The asset's default table; none when it yields to its namesake. Throws `InvalidParameterException` with
/// `noAsset` for what is no asset.
std::unique_ptr<PropertyTable> defaultTable(IDesignAsset* pIAsset, const Message& noAsset)
{
    // `requireAsset` runs before the question about the namesake, so a wrong argument throws and
    // is not mistaken for an asset without a table.
    if (yieldsToNamesake(requireAsset(pIAsset, noAsset)))
        return nullptr;
    return PropertyTable::toplevel(pIAsset, IDataFrontEnd::eUserXML);
}

/// For one expression: the table that the caller gave, or else the asset's default table.
class ChosenTable {
public:
    // `_pTable` reads `_pDefault`, which works because `_pDefault` is declared, and so
    // initialised, first. With a given table the asset is not looked at, so it may then be null
    // and `noAsset` is not thrown.
    ChosenTable(IDesignAsset* pIAsset, IDesignPropertyTable* pGiven, const Message& noAsset)
        : _pDefault(pGiven == nullptr ? defaultTable(pIAsset, noAsset) : nullptr),
          _pTable(pGiven == nullptr ? _pDefault.get() : pGiven)
    {}

    /// What the step answers on the table, or its neutral answer when there is none.
    template <class Step>
    auto operator()(Step step) const
    {
        using Answer = decltype(step(*_pTable));
        // `Answer{}` is null for the steps that return a pointer and false for those that return a
        // bool. Example: `remove` on an asset that yields to its namesake gives false without
        // running the step.
        return _pTable != nullptr ? step(*_pTable) : Answer{};
    }

private:
    // Owns the default table alone; a table from the caller stays the caller's. It is freed with
    // this object, at the end of the expression that made it.
    std::unique_ptr<PropertyTable> _pDefault;
    IDesignPropertyTable* _pTable;
};

} // namespace

// Opens the standard properties and not the user's, so the question of the namesake is not asked.
// The caller owns the result.
IStandardMetadata* DesignMetadataService::standardMetadata(IDesignAsset* pIAsset)
{
    return std::make_unique<metadata::StandardPropertyTable>(
               PropertyTable::toplevel(requireAsset(pIAsset, NoAsset::kStandard), IDataFrontEnd::eStandard))
        .release();
}

// An empty text or a null asset gives null after a report, while a document that exists already
// throws.
IDesignResource* DesignMetadataService::createMetadataDocument(IDesignAsset* pIAsset, const WideString& zName,
                                                               const WideString& zMetadataType,
                                                               const WideString& zContentType, std::int64_t nSize)
{
    if (!namesDocument(zName, zMetadataType, zContentType) || !isGiven(pIAsset, kzNoAssetGiven, "0"))
        return nullptr;
    return innerCreateMetadataDocument(pIAsset, zName, zMetadataType, zContentType, nSize);
}

IDesignResource* DesignMetadataService::findMetadataDocument(IDesignAsset* pIAsset, const WideString& zName,
                                                             const WideString& zMetadataType,
                                                             const WideString& zContentType)
{
    if (!namesDocument(zName, zMetadataType, zContentType) || !isGiven(pIAsset, kzNoAssetGiven, "0"))
        return nullptr;
    return innerFindMetadataDocument(pIAsset, zName, zMetadataType, zContentType);
}

// Fixes relationship type and content type to the pair that `findGbXMLDocument` searches for, so a
// document made here under a name is found there under the same name.
IDesignResource* DesignMetadataService::createGbXMLDocument(IDesignAsset* pIAsset, const WideString& zName,
                                                            std::int64_t nSize)
{
    if (!isGivenText(zName, kzDocumentNameGiven, "0") || !isGiven(pIAsset, kzNoAssetGiven, "0"))
        return nullptr;
    return innerCreateMetadataDocument(pIAsset, zName, IDesignPropertyTable::kzGBXMLType, kzGbXMLContentType, nSize);
}

IDesignResource* DesignMetadataService::findGbXMLDocument(IDesignAsset* pIAsset, const WideString& zName)
{
    // The asset is checked before the name here, the other way round than on creation: with both
    // missing, this reports the asset and `createGbXMLDocument` the name.
    if (!isGiven(pIAsset, kzNoAssetGiven, "0") || !isGivenText(zName, kzDocumentNameGiven, "0"))
        return nullptr;
    return innerFindMetadataDocument(pIAsset, zName, IDesignPropertyTable::kzGBXMLType, kzGbXMLContentType);
}

// Works as for gbXML, with a pair of types of its own, so one asset can be asked for either kind
// without getting the other.
IDesignResource* DesignMetadataService::createPartAtomDocument(IDesignAsset* pIAsset, const WideString& zName,
                                                               std::int64_t nSize)
{
    if (!isGiven(pIAsset, kzNoAssetGiven, "0") || !isGivenText(zName, kzDocumentNameGiven, "0"))
        return nullptr;
    return innerCreateMetadataDocument(pIAsset, zName, IDesignPropertyTable::kzPartAtom, kzPartAtomContentType, nSize);
}

IDesignResource* DesignMetadataService::findPartAtomDocument(IDesignAsset* pIAsset, const WideString& zName)
{
    if (!isGiven(pIAsset, kzNoAssetGiven, "0") || !isGivenText(zName, kzDocumentNameGiven, "0"))
        return nullptr;
    return innerFindMetadataDocument(pIAsset, zName, IDesignPropertyTable::kzPartAtom, kzPartAtomContentType);
}

// Nothing is checked here: the asset matters only when `pTable` is null, and `ChosenTable` checks
// it then.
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
    // Only the key type is limited; a map may still have properties as its values.
    if (!contract::precondition(eKeyType != IDesignProperty::eProperty, "eKeyType != IDesignProperty::eProperty", "0"))
        return nullptr;
    return innerCreateMap(pIAsset, zName, eKeyType, eValueType, pTable);
}

IDesignPropertyTable* DesignMetadataService::createTable(IDesignAsset* pIAsset, const WideString& zTag,
                                                         IDesignPropertyTable* pTable)
{
    return isNotNullText(zTag, kzTagGiven, "0") ? innerCreateTable(pIAsset, zTag, pTable) : nullptr;
}

// A table cannot extend itself: that is reported and nothing is changed. The work is done by
// `reserved27`, called on the base with the extension as its argument.
void DesignMetadataService::extendPropertyTable(IDesignPropertyTable& rBase, IDesignPropertyTable& rExt)
{
    if (contract::precondition(&rExt != &rBase, "&rExt != &rBase"))
        rBase.reserved27(rExt);
}

IDesignProperty* DesignMetadataService::findProperty(IDesignAsset* pIAsset, const WideString& zName)
{
    return innerFindProperty(pIAsset, zName);
}

// Searches the asset's default table for a nested one. It opens that table directly and not by
// `defaultTable`, so a missing default table throws here where the operations on `ChosenTable`
// give a neutral answer.
IDesignPropertyTable* DesignMetadataService::findPropertyTable(IDesignAsset* pIAsset, const WideString& zTag)
{
    if (!isNotNullText(zTag, kzTagGiven, "0"))
        return nullptr;

    const auto pDefaultTable =
        own(IDataFrontEnd::toplevel(requireAsset(pIAsset, NoAsset::kFindTable), IDataFrontEnd::eUserXML));
    if (!pDefaultTable)
        raise<SideEffectException>(kNoDefaultTable);
    return pDefaultTable->table(zTag);
}

// A null table gives null without a report or an exception.
IDesignPropertyEnumeration* DesignMetadataService::enumerateProperties(IDesignPropertyTable* pTable)
{
    return pTable != nullptr ? pTable->properties() : nullptr;
}

// The overload for an asset throws for a null one, unlike the overload for a table.
IDesignPropertyEnumeration* DesignMetadataService::enumerateProperties(IDesignAsset* pIAsset)
{
    return innerEnumerateProperties(pIAsset);
}

// The tag is tested first, so an empty one gives false even when the asset is null and would
// otherwise make `ChosenTable` throw.
bool DesignMetadataService::removeProperty(IDesignAsset* pIAsset, const WideString& zTag, IDesignPropertyTable* pTable)
{
    return isGivenText(zTag, "!zTag.isEmpty()", "false") &&
           ChosenTable(pIAsset, pTable,
                       NoAsset::kRemove)([&](IDesignPropertyTable& table) { return table.remove(zTag); });
}

// The query narrows by relationship type, the loop by name and content type. Example: asked for
// "plan" as application/xml, it passes over a "plan" stored as application/atom+xml and goes on.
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
    AbstractBoundary* pOwner = givenBoundary(pIAsset, kzNoBoundary, "0");
    if (!pOwner)
        return nullptr;
    // The search hands over ownership, so the document found is wrapped to be freed, although only
    // its existence counts.
    if (own(innerFindMetadataDocument(pIAsset, zName, zMetadataType, zContentType)))
        raise<Exception>(kDocumentExists);

    // The content type becomes the type of the resource, and the metadata type that of the
    // relationship, so they change places in this call. If the asset's folder already has a
    // resource of this name under another relationship, that resource is linked and no new one is
    // made. A system-defined metadata type throws there.
    return ServiceHelper::assetService(pOwner->broker())
        .innerCreateRelatedResource(pOwner, zName, zContentType, zMetadataType, nSize);
}

// Null when the asset yields to its namesake; a table given by the caller avoids that case.
IDesignProperty* DesignMetadataService::innerCreatePrimitive(IDesignAsset* pIAsset, const WideString& zName,
                                                             teValueType eType, IDesignPropertyTable* pTable)
{
    return ChosenTable(pIAsset, pTable, NoAsset::kCreatePrimitive)(
        [&](IDesignPropertyTable& table) { return table.createPrimitive(zName, eType); });
}

IDesignProperty* DesignMetadataService::innerCreateArray(IDesignAsset* pIAsset, const WideString& zName,
                                                         teValueType eType, IDesignPropertyTable* pTable)
{
    return ChosenTable(pIAsset, pTable, NoAsset::kCreateArray)(
        [&](IDesignPropertyTable& table) { return table.createArray(zName, eType); });
}

// Does not repeat the check of the key type in `createMap`, so a direct caller has to keep to it.
IDesignProperty* DesignMetadataService::innerCreateMap(IDesignAsset* pIAsset, const WideString& zName,
                                                       teValueType eKeyType, teValueType eValueType,
                                                       IDesignPropertyTable* pTable)
{
    return ChosenTable(pIAsset, pTable, NoAsset::kCreateMap)(
        [&](IDesignPropertyTable& table) { return table.createMap(zName, eKeyType, eValueType); });
}

// The new table is nested in the chosen one, which is where `findPropertyTable` looks when no
// table was given.
IDesignPropertyTable* DesignMetadataService::innerCreateTable(IDesignAsset* pIAsset, const WideString& zTag,
                                                              IDesignPropertyTable* pTable)
{
    return ChosenTable(pIAsset, pTable,
                       NoAsset::kCreateTable)([&](IDesignPropertyTable& table) { return table.createTable(zTag); });
}

// Passes no table, so the search is confined to the asset's default one, and null means either no
// such property or no such table.
IDesignProperty* DesignMetadataService::innerFindProperty(IDesignAsset* pIAsset, const WideString& zName)
{
    return ChosenTable(pIAsset, nullptr,
                       NoAsset::kFind)([&](IDesignPropertyTable& table) { return table.property(zName); });
}

IDesignPropertyEnumeration* DesignMetadataService::innerEnumerateProperties(IDesignAsset* pIAsset)
{
    return ChosenTable(pIAsset, nullptr,
                       NoAsset::kEnumerate)([&](IDesignPropertyTable& table) { return table.properties(); });
}

// Unlike `removeProperty`, it takes no table and does not test the tag, which goes to the default
// table as it is.
bool DesignMetadataService::innerRemoveProperty(IDesignAsset* pIAsset, const WideString& zTag)
{
    return ChosenTable(pIAsset, nullptr,
                       NoAsset::kInnerRemove)([&](IDesignPropertyTable& table) { return table.remove(zTag); });
}

// `zTag` is the present name and `zWhat` is passed on as the second argument of the table's
// `rename`. False also when the asset has no default table.
bool DesignMetadataService::innerRenameProperty(IDesignAsset* pIAsset, const WideString& zTag, const WideString& zWhat)
{
    return ChosenTable(pIAsset, nullptr,
                       NoAsset::kRename)([&](IDesignPropertyTable& table) { return table.rename(zTag, zWhat); });
}

} // namespace zel
