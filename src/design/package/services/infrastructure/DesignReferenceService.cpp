#include "design/package/infrastructure/Arguments.h"
#include "design/package/infrastructure/BoundaryEnumeration.h"
#include "design/package/infrastructure/NodeIndex.h"
#include "design/package/infrastructure/StateClaim.h"
#include "design/package/reference/infrastructure/BoundaryReference.h"

#include <veltrix/core/EachOwned.h>
#include <zel/design/IDesignAsset.h>
#include <zel/design/infrastructure/Asset.h>
#include <zel/design/metadata/IDataFrontEnd.h>
#include <zel/design/services/DesignReferenceService.h>

namespace zel {
namespace {

using namespace infrastructure;
using data::IDataFrontEnd;
using metadata::PropertyTable;

constexpr const char* kzSource = "DesignReferenceService";
constexpr const char* kzNotABoundary = "pOwningAssetAbstractBoundary != 0";

constexpr Message kFindInForeignAsset{kzNotABoundary, "zel::DesignReferenceService::findReference", kzSource, 0};
constexpr Message kEnumerateForeignAsset{kzNotABoundary, "zel::DesignReferenceService::enumerateReferences", kzSource,
                                         0};
constexpr Message kRemoveFromForeignAsset{kzNotABoundary, "zel::DesignReferenceService::removeReference", kzSource, 0};
constexpr Message kNotAnAsset{"pAsset != 0", "zel::DesignReferenceService::removeReference", kzSource, 0};
constexpr Message kCreateBusy{
    "Reference with the specified identifier is already in a state that does not permit this operation.",
    "zel::DesignReferenceService::innerCreateReference", kzSource, 0};
constexpr Message kExists{"Reference with the specified identifier already exists.",
                          "zel::DesignReferenceService::innerCreateReference", kzSource, 0};
constexpr Message kDestroyBusy{"This Entity is already in a state that does not permit this operation.",
                               "zel::DesignReferenceService::innerDestroyReference", kzSource, 0};

Asset& assetOf(const AbstractBoundary& owner)
{
    if (owner.asset() == nullptr)
        raise<InvariantException>(kNotAnAsset);
    return *owner.asset();
}

// No part name holds the separator, so no two pairs of owner and identifier give one key.
ElementKey keyOf(const WideString& zOwnerURI, const WideString& zIdentifier)
{
    return {eReferenceKeys, zOwnerURI + u'\0' + zIdentifier};
}

/// The table whose members are the owner's references. Asking for it makes the metadata part.
std::unique_ptr<PropertyTable> referencesOf(AbstractBoundary& owner)
{
    return PropertyTable::toplevel(dynamic_cast<IDesignAsset*>(&owner), IDataFrontEnd::eReference);
}

SharedPtr<Node::Handle> findOrAddNode(AbstractBoundary& owner, const WideString& zIdentifier)
{
    PackageDriver& driver = owner.driver();
    const WideString zOwnerURI = assetOf(owner).URI();
    const ElementKey key = keyOf(zOwnerURI, zIdentifier);

    SharedPtr<Node::Handle> spNode = driver.nodes().find(key);
    if (!spNode) {
        spNode = driver.nodes().add(makeShared<ReferenceNode>(zIdentifier, zOwnerURI), *owner.handle(),
                                    descriptor::kAssetToReference);
        driver.nodes().file(key, *spNode);
    }
    return spNode;
}

/// Null without a table: the reference is being destroyed.
std::unique_ptr<BoundaryReference> makeReference(AbstractBoundary& owner, const SharedPtr<Node::Handle>& spNode,
                                                 PropertyTable* pMember)
{
    auto pTable = own(pMember);
    return pTable ? std::make_unique<BoundaryReference>(owner.package(), spNode, owner.broker(), std::move(pTable))
                  : nullptr;
}

} // namespace

IDesignReference* DesignReferenceService::createReference(IDesignAsset* pIAsset, const WideString& spzIdentifier)
{
    if (!isGivenText(spzIdentifier, "!spzIdentifier.isEmpty()", "0"))
        return nullptr;
    AbstractBoundary* pOwner = givenBoundary(pIAsset, "pAbstractBoundary!=0", "0");
    return pOwner ? innerCreateReference(pOwner, spzIdentifier) : nullptr;
}

IDesignReference* DesignReferenceService::createDependency(IDesignAsset* pIAsset, const WideString& zIdentifier)
{
    if (!isGivenText(zIdentifier, "!zIdentifier.isEmpty()", "0"))
        return nullptr;

    auto pReference = own(createReference(pIAsset, zIdentifier));
    if (pReference)
        pReference->dependency(true);
    return pReference.release();
}

void DesignReferenceService::removeReference(IDesignAsset* pIAsset, const WideString& zIdentifier)
{
    if (!isNotNullText(zIdentifier, "zIdentifier != 0"))
        return;
    if (const auto pReference = own(
            innerFindReference(&requireBoundary<PreconditionException>(pIAsset, kRemoveFromForeignAsset), zIdentifier)))
        innerDestroyReference(static_cast<BoundaryReference*>(pReference.get()));
}

void DesignReferenceService::destroyReference(IDesignReference* pIReference)
{
    if (auto* pReference =
            givenBoundary<BoundaryReference>(pIReference, "(dynamic_cast<BoundaryReference*>(pIReference) != 0)"))
        innerDestroyReference(pReference);
}

IDesignReference* DesignReferenceService::findReference(IDesignAsset* pIAsset, const WideString& spzIdentifier)
{
    if (!isGivenText(spzIdentifier, "!spzIdentifier.isEmpty()", "0"))
        return nullptr;
    return innerFindReference(&requireBoundary<PreconditionException>(pIAsset, kFindInForeignAsset), spzIdentifier);
}

IDesignReferenceEnumeration* DesignReferenceService::enumerateReferences(IDesignAsset* pIAsset)
{
    return innerEnumerateReferences(&requireBoundary<PreconditionException>(pIAsset, kEnumerateForeignAsset));
}

IDesignReference* DesignReferenceService::innerCreateReference(AbstractBoundary* pOwner, const WideString& zIdentifier)
{
    if (!contract::precondition(PropertyTable::isValidName(zIdentifier), "PropertyTable::isValidName(zIdentifier)",
                                "0"))
        return nullptr;

    innerLoadReferences(pOwner);
    const StateClaim claim(pOwner->driver(), keyOf(assetOf(*pOwner).URI(), zIdentifier), eCreating, kCreateBusy);

    auto pTable = own(referencesOf(*pOwner)->createTable(zIdentifier));
    if (!pTable)
        raise<IllegalStateException>(kExists);
    const SharedPtr<Node::Handle> spNode = findOrAddNode(*pOwner, zIdentifier);
    return makeReference(*pOwner, spNode, pTable.release()).release();
}

IDesignReference* DesignReferenceService::innerFindReference(AbstractBoundary* pOwner, const WideString& zIdentifier)
{
    innerLoadReferences(pOwner);
    const SharedPtr<Node::Handle> spNode = pOwner->driver().nodes().find(keyOf(assetOf(*pOwner).URI(), zIdentifier));
    return spNode ? makeReference(*pOwner, spNode, referencesOf(*pOwner)->table(zIdentifier)).release() : nullptr;
}

IDesignReferenceEnumeration* DesignReferenceService::innerEnumerateReferences(AbstractBoundary* pOwner)
{
    innerLoadReferences(pOwner);
    const NodeList nodes =
        sortedBy<Reference>(outNodes(*pOwner->handle(), descriptor::kAssetToReference), &Reference::identifier);
    const auto pReferences = nodes.empty() ? nullptr : referencesOf(*pOwner);

    core::memory::PtrVector<BoundaryReference> references;
    for (const SharedPtr<Node::Handle>& spNode : nodes) {
        if (auto pReference = makeReference(*pOwner, spNode, pReferences->table(spNode->as<Reference>()->identifier())))
            references.push_back(std::move(pReference));
    }
    return veltrix::platform::enumerate<IDesignReferenceEnumeration>(
        std::move(references), [](const auto& pReference) { return pReference->replicate(); });
}

void DesignReferenceService::innerLoadReferences(AbstractBoundary* pOwner)
{
    pOwner->requireAlive();
    assetOf(*pOwner).referencesLoad().run([&] {
        if (!IDataFrontEnd::mapped(dynamic_cast<IDesignAsset*>(pOwner), IDataFrontEnd::eReference))
            return;
        for (const auto pTable : eachOwned(referencesOf(*pOwner)->tables())) {
            if (const WideString zIdentifier = pTable->name(); PropertyTable::isValidName(zIdentifier))
                findOrAddNode(*pOwner, zIdentifier);
        }
    });
}

void DesignReferenceService::innerDestroyReference(BoundaryReference* pReference)
{
    if (!pReference->isAlive())
        return;

    PackageDriver& driver = pReference->driver();
    const ElementKey key = keyOf(pReference->element().ownerURI(), pReference->identifier());
    const StateClaim claim(driver, key, eDestroying, kDestroyBusy);

    // Before the claim, another thread may have destroyed it and given its key to a namesake.
    if (!pReference->isAlive())
        return;
    driver.nodes().unfile(key);
    pReference->destroyTable();
    pReference->handle()->erase();
}

} // namespace zel
