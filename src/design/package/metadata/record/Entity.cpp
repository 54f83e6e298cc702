#include "design/package/metadata/record/Entity.h"

#include <algorithm>
#include <array>

namespace zel::data::Record {
namespace {

constexpr std::array<Entity::Layout, 9> kLayouts{{
    {22, 18, 1, 0}, // root: name
    {26, 18, 2, 0}, // include: name, location
    {38, 26, 3, 1}, // primitive: locale, name, value
    {42, 26, 2, 1}, // array: locale, name
    {50, 26, 2, 1}, // map: locale, name
    {34, 26, 2, 0}, // table: name, base
    {},             // offsets: no entity
    {},             // strings: no entity
    {27, 19, 2, 0}, // container: name, base
}};

const Entity::Layout& layoutOf(Kind eKind)
{
    return kLayouts[static_cast<std::size_t>(eKind)];
}

} // namespace

Entity::Entity(IDataStore& store, Kind eKind, std::u16string_view zName, std::size_t nTail)
    : Base(store, eKind, layoutOf(eKind).nHeaderSize + unitsOf(zName).size() + kTerminatorSize + nTail)
{
    const Layout& shape = layoutOf(eKind);
    const Bytes name = unitsOf(zName);
    setParent(BADOFF);
    setNames(BADOFF);
    if (holdsMembers(eKind))
        setMembers(BADOFF);
    _put(shape.nLengthsAt + shape.nNameField * kWordSize, static_cast<std::uint32_t>(name.size() + kTerminatorSize));
    _write(shape.nHeaderSize, name);
}

const Entity::Layout& Entity::layout() const
{
    return layoutOf(kind());
}

void Entity::setUsage(std::uint32_t nUsage)
{
    std::ranges::copy(bytesOf(nUsage), store().annotate(offset()).subspan(kUsageAt).begin());
}

void Entity::setFlag(std::uint8_t nFlag, bool bOn)
{
    _put(kFlagsAt, static_cast<std::uint8_t>(bOn ? flags() | nFlag : flags() & ~nFlag));
}

void Entity::setName(std::u16string_view zName)
{
    setText(layout().nNameField, storedForm(std::u16string(zName)));
}

std::size_t Entity::textPosition(unsigned nField) const
{
    const Layout& shape = layout();
    std::size_t nPosition = shape.nHeaderSize;
    for (unsigned i = 0; i < nField; ++i)
        nPosition += _get(shape.nLengthsAt + i * kWordSize);
    return nPosition;
}

void Entity::setText(unsigned nField, Bytes stored)
{
    _replace(textPosition(nField), textLength(nField), stored);
    _put(layout().nLengthsAt + nField * kWordSize, static_cast<std::uint32_t>(stored.size()));
}

void Entity::_setOptionalText(unsigned nField, std::u16string_view zText)
{
    setText(nField, zText.empty() ? Bytes() : storedForm(std::u16string(zText)));
}

Include::Include(IDataStore& store, std::u16string_view zName, std::u16string_view zLocation)
    : Entity(store, Kind::eInclude, zName)
{
    setText(kLocationField, storedForm(std::u16string(zLocation)));
}

Derivable::Derivable(IDataStore& store, Kind eKind, std::u16string_view zName, std::u16string_view zBase)
    : Entity(store, eKind, zName)
{
    _setOptionalText(kBaseField, zBase);
}

Container::Container(IDataStore& store, ContainerKind eKind, std::u16string_view zName, std::u16string_view zBase)
    : Derivable(store, Kind::eContainer, zName, zBase)
{
    _put(kContainerKindAt, eKind);
}

} // namespace zel::data::Record
