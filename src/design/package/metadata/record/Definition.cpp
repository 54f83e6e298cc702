/*
 * Lifts the declared shape of a record into a plain value, which can be compared or used to create
 * another record of that shape. On top of this, matchTree checks one tree of tables against
 * another, taking pairs of items from a list instead of recursing. Primitives, arrays and maps are
 * matched by their shape, and tables by name and then by their members.
 */
#include "design/package/metadata/record/Definition.h"

#include "design/package/metadata/record/HashIndex.h"
#include "design/package/metadata/record/Map.h"
#include "design/package/metadata/record/Members.h"
#include "design/package/metadata/record/Table.h"

#include <algorithm>

namespace zel::data::Record {

Definition Definition::of(const Entity& item)
{
    // Fields that do not apply to the kind keep their defaults, so they cannot make two
    // definitions of one kind differ.
    Definition definition{item.kind()};
    if (holdsValues(definition.eKind)) {
        const Property property(item.store(), item.offset());
        definition.eValueType = property.valueType();
        definition.eKeyType = property.keyType();
    }
    if (isDerivable(definition.eKind))
        definition.zBase = Derivable(item.store(), item.offset()).base();
    if (definition.eKind == Kind::eContainer)
        definition.eContainerKind = Container(item.store(), item.offset()).containerKind();
    return definition;
}

// The typed views are returned as a plain Entity, which loses nothing: the record lies in the
// store.
Entity Definition::create(IDataStore& store, std::u16string_view zName) const
{
    switch (eKind) {
    case Kind::eArray:
        return Array(store, eValueType, zName);
    case Kind::eMap:
        return Map(store, eKeyType, eValueType, zName);
    case Kind::eTable:
        return Table(store, zName, zBase);
    case Kind::eContainer:
        return Container(store, eContainerKind, zName, zBase);
    default:
        return Primitive(store, eValueType, zName);
    }
}

} // namespace zel::data::Record

namespace zel::data::Metadata {
namespace {

using Record::Entity;
using Record::Kind;

bool sameDefinition(const Entity& left, const Entity& right)
{
    if (left.kind() != right.kind() || !Record::sameBytes(left.storedName(), right.storedName()))
        return false;
    // Tables need only kind and name here, since matchTree goes on to compare their members; their
    // bases play no part. Containers and includes answer false, even against their equals.
    return left.kind() == Kind::eTable ||
           (holdsValues(left.kind()) && Record::Definition::of(left) == Record::Definition::of(right));
}

// An item that is neither table nor container offers no members, so it fails any table that asks
// for one.
std::vector<Offset> membersToMatch(const Entity& item)
{
    if (!isDerivable(item.kind()))
        return {};
    return Record::Members(item.store(), item.offset()).all();
}

} // namespace

bool matchTree(IDataStore& store, Offset nSubject, IDataStore& definitionStore, Offset nDefinition)
{
    std::vector<std::pair<Entity, Entity>> pending{{{store, nSubject}, {definitionStore, nDefinition}}};
    while (!pending.empty()) {
        const auto [subject, definition] = pending.back();
        pending.pop_back();
        // Pairs of values end here: sameDefinition has already compared them before they were
        // queued.
        if (definition.kind() != Kind::eTable)
            continue;

        const std::vector<Offset> offered = membersToMatch(subject);
        auto cursor = offered.begin();
        for (const Offset nWanted : membersToMatch(definition)) {
            const Entity wanted(definitionStore, nWanted);
            // The search resumes where the last match was and never goes back, which enforces the
            // order. Wanted a, b is met by a, x, b, where x is skipped. It is not met by b, a:
            // once a is found in second place, no b follows.
            cursor = std::find_if(cursor, offered.end(), [&](Offset n) { return sameDefinition({store, n}, wanted); });
            if (cursor == offered.end())
                return false;
            pending.emplace_back(Entity(store, *cursor), wanted);
        }
    }
    return true;
}

} // namespace zel::data::Metadata
