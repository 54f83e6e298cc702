/*
 * Looks up, adds, renames and removes the members of a set, working on record offsets within one
 * store. Members that came from elsewhere need extra care: when one is renamed or detached, the
 * set is noted in the store's cache as incomplete, so that a later read can supply what it now
 * lacks.
 */
#include "design/package/metadata/schema/Set.h"

#include "design/package/metadata/record/Cache.h"
#include "design/package/metadata/record/Members.h"
#include "design/package/metadata/record/Tree.h"
#include "design/package/metadata/xml/Reading.h"

namespace zel::data::Metadata {

using Record::Members;

std::uint32_t Set::count() const
{
    return _view<Members>().count();
}

Offset Set::offsetAt(std::uint32_t i) const
{
    return _view<Members>().at(i);
}

Offset Set::find(const WideString& zName) const
{
    return _view<Members>().find(zName);
}

Offset Set::resolve(const WideString& zPath) const
{
    return Record::resolveSchemaPath(store(), offset(), zPath);
}

Offset Set::first(Record::Kind eKind) const
{
    // Scans in member order, so the earliest match wins.
    for (std::uint32_t i = 0; i < count(); ++i) {
        if (Record::kindAt(store(), offsetAt(i)) == eKind)
            return offsetAt(i);
    }
    return BADOFF;
}

bool Set::add(Offset nItem)
{
    if (!_view<Members>().add(nItem))
        return false;
    markLocal();
    return true;
}

bool Set::rename(const WideString& zOldName, const WideString& zNewName)
{
    carriable(zNewName);
    const Offset nMember = find(zOldName);
    // Renaming a member to its present name also answers false, because the new name is then
    // found.
    if (nMember == BADOFF || find(zNewName) != BADOFF)
        return false;

    // Nothing defines the member under its new name, so what it had from elsewhere must be written with it.
    if (Record::cameFromElsewhere({store(), nMember})) {
        // The member now counts as the set's own. Its old name is left vacant, so the set is also
        // noted as incomplete and the base's member can arrive under that name again.
        Record::markDefinedElsewhere(store(), nMember, false);
        Record::Cache::of(store()).inherited.erase(nMember);
        inheritLater();
    }
    _edit<Members>().rename(nMember, zNewName);
    return true;
}

bool Set::remove(const WideString& zName)
{
    const Offset nMember = find(zName);
    // The use test must precede detach, which destroys the member without asking.
    return nMember != BADOFF && !Record::inUse(store(), nMember) && detach(zName);
}

bool Set::detach(const WideString& zName)
{
    const Offset nMember = find(zName);
    if (nMember == BADOFF)
        return false;

    // Asked before the record is destroyed, since the answer is read from the member itself.
    if (Record::cameFromElsewhere({store(), nMember}))
        inheritLater();
    // Taken off the list first, so that the set never lists a destroyed record.
    _view<Members>().erase(nMember);
    Record::destroyTree(store(), nMember);
    return true;
}

void Set::inherit(const WideString& zBases)
{
    Record::Allowance unlimited;
    Record::inherit(store(), offset(), zBases, unlimited);
}

void Set::inheritLater()
{
    // Only notes the set's offset; no member is copied here.
    Record::Cache::of(store()).incomplete.insert(offset());
}

Root::Root(IDataStore& store, const WideString& zName) : Set(store, Record::Root(store, zName).offset()) {}

bool Root::conforms(Offset nSubject, const WideString& zDefinitionPath) const
{
    // The path is followed from this root, and both offsets are checked before any matching
    // starts.
    const Offset nDefinition = resolve(zDefinitionPath);
    return nSubject != BADOFF && nDefinition != BADOFF && matchTree(store(), nSubject, nDefinition);
}

Include::Include(IDataStore& store, const WideString& zName, const WideString& zLocation, IDesignPackage* pPackage)
    : Set(store, Record::Include(store, zName, zLocation).offset())
{
    // The record already exists here, so a failed read is only reported as a message and
    // construction still completes. A null answer means there was nothing to report.
    if (const char* zRefusal = Reading(store, pPackage).readInclude(offset()))
        Reading::message(std::string("error : <Include> (") + zRefusal + ')');
}

WideString Include::location() const
{
    return _view<Record::Include>().location();
}

} // namespace zel::data::Metadata
