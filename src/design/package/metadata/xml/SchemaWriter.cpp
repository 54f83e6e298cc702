#include "design/package/metadata/xml/SchemaWriter.h"

#include "design/package/metadata/record/DisplayNames.h"
#include "design/package/metadata/record/Map.h"
#include "design/package/metadata/record/Members.h"
#include "design/package/metadata/record/Table.h"
#include "design/package/metadata/xml/Rereading.h"
#include "design/package/metadata/xml/ValueText.h"
#include "design/package/metadata/xml/Vocabulary.h"

#include <veltrix/core/xml/XMLSerializer.h>
#include <zel/design/metadata/Units.h>

namespace zel::data {
namespace {

using core::xml::XMLSerializer;
using namespace Record;

/// Recurses no deeper than the serializer lets elements nest.
class SchemaWriter {
public:
    SchemaWriter(IDataStore& store, Offset nTop, XMLSerializer& xml) : _store(store), _xml(xml), _rereading(store, nTop)
    {}

    void write(Offset nItem)
    {
        if (nItem == BADOFF)
            return;

        const Kind eKind = kindAt(_store, nItem);
        auto statement = holdsMembers(eKind) || holdsValues(eKind) ? _rereading.enter(nItem) : std::nullopt;
        if (!statement)
            return;

        _statement = std::move(*statement);
        if (holdsMembers(eKind))
            _set(Entity(_store, nItem));
        else if (eKind == Kind::ePrimitive)
            _primitive(Property(_store, nItem));
        else if (eKind == Kind::eArray)
            _array(Property(_store, nItem));
        else
            _map(Map(_store, nItem));
        _xml.endElement();
        _rereading.leave();
    }

private:
    std::string_view _elementOf(const Entity& set) const
    {
        switch (set.kind()) {
        case Kind::eRoot:
            return "Root";
        case Kind::eInclude:
            return "Include";
        case Kind::eTable:
            return "Table";
        default:
            return containerElement(Container(_store, set.offset()).containerKind());
        }
    }

    void _set(const Entity& set)
    {
        const Kind eKind = set.kind();
        _xml.startElement(_elementOf(set));
        _xml.addAttribute("id", set.name());
        if (eKind == Kind::eInclude)
            _xml.addAttribute("uri", Include(_store, set.offset()).location());
        if (eKind == Kind::eTable)
            _mandatory(set);
        if (isDerivable(eKind))
            _xml.addAttribute("base", _statement.zBase);

        _names(set);
        if (eKind == Kind::eTable)
            _defaults(Table(_store, set.offset()));
        for (const Offset nMember : Members(_store, set.offset()).all())
            write(nMember);
    }

    void _defaults(const Table& table)
    {
        for (const std::uint32_t nQuantity : table.quantities()) {
            const Table::UnitDefault entry = table.unitDefault(nQuantity);
            if (!isStorable(entry.eType))
                continue;
            _xml.startElement("Default");
            _xml.addAttribute("unit", formatUnit(entry.nUnit));
            _xml.addAttribute("type", typeName(entry.eType));
            _xml.endElement();
        }
    }

    void _primitive(const Property& primitive)
    {
        if (primitive.valueType() != ValueType::eProperty && DisplayNames(_store, primitive.offset()).count() == 0) {
            _xml.startElement(typedElement(primitive.valueType()));
            _head(primitive);
            _content(primitive, 0);
        } else {
            _xml.startElement("Primitive");
            _typedHead(primitive);
            _val(primitive, 0);
        }
    }

    void _array(const Property& array)
    {
        _xml.startElement("Array");
        _typedHead(array);
        for (std::uint32_t i = 0; i < array.count(); ++i)
            _val(array, i);
    }

    void _map(const Map& map)
    {
        _xml.startElement("Map");
        _xml.addAttribute("key", typeName(map.keyType()));
        _typedHead(map);
        for (std::uint32_t i = 0; i < map.count(); ++i) {
            const std::string zKey = formatValue(map.keyType(), map.key(i));
            _xml.startElement("Entry");
            if (map.keyType() == ValueType::eString) {
                _xml.addAttribute("key", zKey);
                _content(map, i);
            } else {
                _xml.textElement("Key", zKey);
                _val(map, i);
            }
            _xml.endElement();
        }
    }

    void _typedHead(const Property& property)
    {
        _xml.addAttribute("type", typeName(property.valueType()));
        _head(property);
    }

    void _head(const Property& property)
    {
        _xml.addAttribute("id", property.name());
        if (property.unit() != kNoUnit || _statement.inherited.bUnit)
            _xml.addAttribute("unit", formatUnit(property.unit()));
        _mandatory(property);
        if (const std::u16string zLocale = property.locale(); !zLocale.empty() || _statement.inherited.bLocale)
            _xml.addAttribute("locale", zLocale);
        _names(property);
    }

    void _mandatory(const Entity& item)
    {
        if (item.has(kMandatory) || _statement.inherited.bMandatory)
            _xml.addAttribute("mandatory", item.has(kMandatory) ? "true" : "false");
    }

    void _names(const Entity& item)
    {
        const DisplayNames names(_store, item.offset());
        for (std::uint32_t i = 0; i < names.count(); ++i) {
            _xml.startElement("Name");
            _xml.addAttribute("locale", names.locale(i));
            _xml.addCharacters(names.name(i));
            _xml.endElement();
        }
    }

    void _val(const Property& property, std::uint32_t i)
    {
        _xml.startElement("Val");
        _content(property, i);
        _xml.endElement();
    }

    void _content(const Property& property, std::uint32_t i)
    {
        if (property.valueType() == ValueType::eProperty)
            write(property.nested(i));
        else
            _xml.addCharacters(formatValue(property.valueType(), property.value(i)));
    }

    IDataStore& _store;
    XMLSerializer& _xml;
    Rereading _rereading;
    Rereading::Statement _statement; ///< For the element that was started last.
};

} // namespace

void writeSchemaXml(IDataStore& store, Offset nItem, IDataWriter& writer)
{
    XMLSerializer xml;
    xml.attach(writer);
    SchemaWriter(store, nItem, xml).write(nItem);
    xml.detach();
}

} // namespace zel::data
