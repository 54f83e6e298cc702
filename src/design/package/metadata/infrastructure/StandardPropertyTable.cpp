/*
 * Maps a fixed set of property names onto one property table. An enumerator picks a row of a
 * constant array, and that row supplies both the key for the table and the details of an error.
 * Texts pass through the two private helpers as strings, while the revision is a UInt32 with a
 * getter and setter of its own. A write that the table refuses surfaces as a
 * PostconditionException.
 */
#include "design/package/metadata/infrastructure/StandardPropertyTable.h"

namespace zel::metadata {
namespace {

// Only zName reaches the table; zSetter and nLine serve the exception that store() raises.
struct Member {
    const char16_t* zName;
    const char* zSetter;
    unsigned nLine;
};

constexpr const char* kzSource = R"(..\..\src\design\package\metadata\infrastructure\StandardPropertyTable)";

/// In the order of teProperty.
constexpr Member kMembers[] = {
    {u"Category", "zel::metadata::StandardPropertyTable::Category", 89},
    {u"ContentStatus", "zel::metadata::StandardPropertyTable::ContentStatus", 139},
    {u"ContentType", "zel::metadata::StandardPropertyTable::ContentType", 189},
    {u"Created", "zel::metadata::StandardPropertyTable::Created", 240},
    {u"Creator", "zel::metadata::StandardPropertyTable::Creator", 290},
    {u"Description", "zel::metadata::StandardPropertyTable::Description", 340},
    {u"Identifier", "zel::metadata::StandardPropertyTable::Identifier", 390},
    {u"Keywords", "zel::metadata::StandardPropertyTable::Keywords", 440},
    {u"Language", "zel::metadata::StandardPropertyTable::Language", 490},
    {u"LastModifiedBy", "zel::metadata::StandardPropertyTable::LastModifiedBy", 540},
    {u"LastPrinted", "zel::metadata::StandardPropertyTable::LastPrinted", 591},
    {u"Modified", "zel::metadata::StandardPropertyTable::Modified", 642},
    {u"Revision", "zel::metadata::StandardPropertyTable::Revision", 685},
    {u"Subject", "zel::metadata::StandardPropertyTable::Subject", 745},
    {u"Title", "zel::metadata::StandardPropertyTable::Title", 795},
    {u"Version", "zel::metadata::StandardPropertyTable::Version", 845},
};

template <class T>
void store(PropertyTable& table, const Member& member, IDesignProperty::teValueType eType, const T& value)
{
    // write() answers whether it took the value, and a refusal must not pass unnoticed, since the
    // setters return nothing.
    if (!table.write(member.zName, eType, value))
        raise<PostconditionException>({"spProp", member.zSetter, kzSource, member.nLine});
}

} // namespace

unsigned int StandardPropertyTable::Revision()
{
    // Held from the check to the read, so that no change made under the same guard falls between
    // them.
    const auto guard = _pTable->guard();
    // Reading can therefore change the store: without a property of that name, 0 is written first,
    // and the read below finds a number.
    if (!own(_pTable->property(kMembers[eRevision].zName)))
        Revision(0);
    return _pTable->read<unsigned int>(kMembers[eRevision].zName);
}

void StandardPropertyTable::Revision(unsigned int nRevision)
{
    store(*_pTable, kMembers[eRevision], IDesignProperty::eUInt32, nRevision);
}

WideString StandardPropertyTable::_text(teProperty eProperty)
{
    return _pTable->read<WideString>(kMembers[eProperty].zName);
}

void StandardPropertyTable::_setText(teProperty eProperty, const WideString& zText)
{
    // An empty text takes the property away, so this path does not store empty strings.
    if (zText.isEmpty())
        _pTable->detach(kMembers[eProperty].zName);
    else
        store(*_pTable, kMembers[eProperty], IDesignProperty::eString, zText);
}

} // namespace zel::metadata
