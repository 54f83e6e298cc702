/*
 * Guards what the objects of a reference write to their property tables. Text is checked twice:
 * text that a document cannot carry throws, while text that fails the member's own check is turned
 * away without a throw. A write that the table refuses ends in a PostconditionException naming the
 * setter and the source of the owning class.
 */
#include "design/package/reference/infrastructure/ReferenceTable.h"

#include "design/package/infrastructure/Arguments.h"

namespace zel {
namespace {

void requireCarriable(const ReferenceTable::Text& member, const WideString& zValue)
{
    if (!data::isCarriable(zValue.view()))
        raise<InvalidParameterException>(
            {"A metadata document cannot carry the text ", member.zSetter, "ReferenceTable", 1},
            u"\"" + zValue + u"\"");
}

} // namespace

ReferenceTable::ReferenceTable(Pointer pTable, const Origin& origin)
    : _pTable(std::move(pTable)), _zSource(origin.zSource)
{
    // Checked once here, because the other members dereference the table without a test.
    if (!_pTable)
        raise<InvalidParameterException>({"pTable", origin.zConstructor, origin.zSource, 0});
}

bool ReferenceTable::accepts(const Text& member, const WideString& zValue)
{
    requireCarriable(member, zValue);
    return infrastructure::isGivenText(zValue, member.zCheck, "0");
}

void ReferenceTable::setText(const Text& member, const WideString& zValue)
{
    requireCarriable(member, zValue);
    // Refused text leaves the stored value as it was.
    if (!infrastructure::isGivenText(zValue, member.zCheck))
        return;
    if (!_pTable->write(member.zName, IDesignProperty::eString, zValue))
        raise<PostconditionException>({"spValue", member.zSetter, _zSource, 0});
}

void ReferenceTable::setFlag(const char16_t* zName, bool bValue, const char* zSetter)
{
    if (!_pTable->write(zName, IDesignProperty::eBool, bValue))
        raise<PostconditionException>({"spValue", zSetter, _zSource, 0});
}

} // namespace zel
