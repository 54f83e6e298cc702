/*
 * Walks what was read from metadata, by recursion from a property to its values and on to nested
 * properties, and writes altered data back on the way. One visit counter spans that recursion. The
 * walk over references gives each reference and each resolution an attempt of its own, so a
 * failure in one need not end the rest. Helpers that take a raw pointer own it and release it when
 * they return.
 */
#include "fuzz/support/MetadataWalk.h"

#include "fuzz/support/Target.h"

#include <veltrix/core/EachOwned.h>
#include <veltrix/core/memory/Ownership.h>
#include <zel/design/metadata/Units.h>
#include <zel/design/reference/IDesignReference.h>

namespace zel::test {
namespace {

/// Visits a bounded number of properties and values, since bases let a small document stand for very many.
class PropertyWalk {
public:
    void property(IDesignProperty& property)
    {
        property.unit();
        property.mandatory();
        own(property.parent()).reset();
        for (const auto& pName : eachOwned(property.displayNames()))
            pName->name(pName->locale() + pName->name());

        // A table is a property too, but its members take the place of a value, so it leaves here
        // before a value is asked for.
        if (IDesignPropertyTable* pTable = IDesignPropertyTable::Cast(&property))
            return _table(*pTable);
        const auto pValue = own(property.value());
        if (auto* pArray = IDesignPropertyValueArray::Cast(pValue.get())) {
            _values(pArray->values());
            _value(*own(pArray->element(pArray->size())));
        } else if (auto* pMap = IDesignPropertyValueMap::Cast(pValue.get())) {
            _values(pMap->values());
            _values(pMap->keys());
            _value(*own(pMap->createKey()));
        } else if (pValue) {
            _value(*pValue);
        }
    }

private:
    // Members and enumerated values draw on this together. If the first member is an array of 600
    // plain values, the member is visit 1 and 499 values follow. The count never falls, so the
    // loops further out stop at their next step as well.
    static constexpr unsigned knMostVisits = 500;

    void _table(IDesignPropertyTable& table)
    {
        table.unitType(data::unitCode("MilliMeter"));
        for (const auto& pMember : eachOwned(table.properties())) {
            if (++_nVisits > knMostVisits)
                break;
            own(table.property(pMember->name())).reset();
            property(*pMember);
        }
    }

    void _values(IDesignPropertyValueEnumeration* pValues)
    {
        for (const auto& pValue : eachOwned(pValues)) {
            if (++_nVisits > knMostVisits)
                break;
            _value(*pValue);
        }
    }

    /// Only the accessors that suit the value's type have an effect.
    void _value(IDesignPropertyValue& value)
    {
        DesignPropertyValueData& data = value.data();
        data.locale();
        data.bytes();
        data.set(data.get<std::int64_t>());
        data.set(data.get<double>());
        data.set(WideString(data.asString()) + u"+");
        if (const double* pMatrix = data.matrix())
            data.set(pMatrix);
        // A value can itself hold a property, which leads back to the start of the recursion with
        // the same count.
        if (const auto pNested = own(data.property()))
            property(*pNested);
    }

    unsigned _nVisits = 0;
};

// A null context or product is skipped. Product "Pumps" of version "1" with signature "s" ends up
// with the signature "Pumps1s".
void walk(IDesignReferenceContext* pOwned)
{
    const auto pContext = own(pOwned);
    if (const auto pProduct = own(pContext ? pContext->product() : nullptr))
        pProduct->signature(pProduct->name() + pProduct->version() + pProduct->signature());
}

void walk(IDesignReferenceFingerprint* pOwned)
{
    const auto pFingerprint = own(pOwned);
    if (!pFingerprint)
        return;
    pFingerprint->revision(pFingerprint->identifier() + pFingerprint->version() + pFingerprint->revision());
    if (const auto pDigest = own(pFingerprint->digest()))
        own(pFingerprint->createExtra(pDigest->type(), pDigest->value())).reset();
    // Comes last because the revision above is built from the identifier.
    pFingerprint->removeIdentifier();
}

void walk(IDesignReferenceResolution& resolution)
{
    walk(resolution.context());
    walk(resolution.createFingerprint());
    resolution.order(resolution.order() + 1);
    if (const auto* pURL = IDesignReferenceURL::Cast(&resolution))
        resolution.internalUri(pURL->uri());
    if (auto* pFile = IDesignReferenceFile::Cast(&resolution))
        pFile->project(pFile->project() + pFile->path() + pFile->name());
}

void walk(IDesignReferenceTarget& target)
{
    attempt([&] { target.type(); });
    target.library(!target.library());
    walk(target.createContext());
    walk(target.fingerprint());
    if (const auto pLast = own(target.last()))
        walk(pLast->context());
    for (const auto& pResolution : eachOwned(target.orderedResolutions()))
        attempt([&] { walk(*pResolution); });
    target.removeResolution(u"2");
}

} // namespace

void walkTable(IDesignPropertyTable& table)
{
    PropertyWalk().property(table);

    table.matches(table);
    // An empty table has no first property and skips these changes.
    if (auto pFirst = own(own(table.properties())->first())) {
        const WideString zName = pFirst->name();
        // The name is copied and the handle released first, so this handle does not outlive the
        // property removed below.
        pFirst.reset();
        // The base is given as table and property name, such as "default table.base".
        own(table.createTable(u"heir", table.name() + u"." + zName)).reset();
        table.rename(zName, u"renamed");
        table.remove(u"renamed");
    }
}

void walkReferences(IDesignAsset& asset)
{
    for (const auto& pReference : eachOwned(asset.enumerateReferences())) {
        attempt([&] {
            pReference->dependency(!pReference->dependency());
            if (const auto pTarget = own(pReference->target()))
                walk(*pTarget);
        });
    }
}

} // namespace zel::test
