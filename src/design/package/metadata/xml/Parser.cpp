/*
 * Builds records from a stream of start, text and end events. Each accepted element pushes a frame
 * that says which record and which value index its content goes to; a refused one is skipped with
 * its whole subtree by counting depth. Text gathers in one shared buffer and becomes a value, key
 * or display name only when its element ends, with the conversion passing through a second shared
 * buffer. Items are attached to the holder on top of the stack before their own frame is pushed,
 * so the helpers take the top frame as the parent.
 */
#include "design/package/metadata/xml/Parser.h"

#include "design/package/metadata/record/DisplayNames.h"
#include "design/package/metadata/record/Map.h"
#include "design/package/metadata/record/Members.h"
#include "design/package/metadata/record/Table.h"
#include "design/package/metadata/xml/ValueText.h"

#include <zel/design/metadata/Units.h>

#include <utility>

namespace zel::data {
namespace {

using core::xml::XMLAttributes;
using namespace Record;

constexpr const char* kzUnknownElement = "unknown XML element";
constexpr const char* kzRootNotFirst = "<Root> should be the top-level element";
constexpr const char* kzRootNested = "<Root> can only be the top-level element";
constexpr const char* kzNoId = "the 'id' attribute is mandatory";
constexpr const char* kzNoURI = "the 'uri' attribute is mandatory";
constexpr const char* kzNoUnit = "the 'unit' attribute is mandatory";
constexpr const char* kzNoType = "the 'type' attribute is mandatory";
constexpr const char* kzNotNestable = "the element could not be nested";
constexpr const char* kzOtherKind = "a base property with the same name and a different type exists";
constexpr const char* kzConflict = "the element is conflicting with its base definition";
constexpr const char* kzKeyTaken = "map insertion failure";
// Not null, so the element is still skipped, but startElement knows this pointer and prints
// nothing. It serves where a message is already out, or where none is wanted.
constexpr const char* kzSilently = "";

constexpr std::string_view kzDefaultLocale = "en-US";

/// What an element costs, beyond its text: the largest fixed-size value. Only those of an included document count
/// against what includes may add.
constexpr std::uint64_t kElementCost = 128;

// Rests on the order of the enumerators: everything up to eContainer holds members that are looked
// up by name.
constexpr bool isSet(Element eElement)
{
    return eElement <= Element::eContainer;
}

// Rests on the enumerator order too, and decides which elements may carry a Name.
constexpr bool isItem(Element eElement)
{
    return eElement <= Element::ePrimitive;
}

void reportError(std::string_view zElement, std::string_view zText)
{
    Reading::message("error : <" + std::string(zElement) + "> (" + std::string(zText) + ')');
}

/// A type that is missing or unknown counts as binary.
ValueType typeAttribute(const XMLAttributes& attributes, std::string_view zName)
{
    const ValueType eType = typeCode(attributes.value(zName));
    return eType != kNoValueType ? eType : ValueType::eBinary;
}

// The element's own name settles the type if its row has one; only otherwise is the type attribute
// read. A Map without a key attribute therefore gets binary keys, and its entries need a Key
// element.
Definition definitionOf(const ElementRow& row, const XMLAttributes& attributes)
{
    if (isSet(row.eElement)) {
        const WideString zBase(attributes.value("base"));
        return {.eKind = row.eElement == Element::eTable ? Kind::eTable : Kind::eContainer,
                .eContainerKind = row.eContainerKind,
                .zBase = std::u16string(zBase.view())};
    }

    const ValueType eType = row.eType != kNoValueType ? row.eType : typeAttribute(attributes, "type");
    if (row.eElement == Element::eMap)
        return {Kind::eMap, eType, typeAttribute(attributes, "key")};
    return {row.eElement == Element::eArray ? Kind::eArray : Kind::ePrimitive, eType};
}

} // namespace

void Parser::startElement(std::string_view zName, const Attributes& attributes)
{
    // Text counts only from the latest tag on. In a typed element holding "a", a Name and then
    // "b", the "a" is dropped here and the value becomes "b".
    _zText.clear();
    if (_nSkipDepth > 0) {
        ++_nSkipDepth;
        return Reading::message("warning : skipping <" + std::string(zName) + '>');
    }

    if (_stack.empty())
        _bForeign = zName != "Root";
    (_nInclude != BADOFF ? _reading.allowance() : _reading.budget()).spend(kElementCost);

    const ElementRow* pRow = findElement(zName);
    // An unknown name gets a placeholder kind, which does no harm since the frame of a refused
    // element is not pushed.
    Frame frame{pRow != nullptr ? pRow->eElement : Element::eRoot};
    // The helpers behind _start keep references to the top frame, so nothing may be pushed until
    // it has returned.
    if (const Refusal zRefusal = pRow != nullptr ? _start(*pRow, attributes, frame) : kzUnknownElement) {
        // The depth counts the refused element itself: a child raises it to 2, the child's end
        // brings it back to 1, and the element's own end to 0, after which reading resumes.
        _nSkipDepth = 1;
        _bLeftOut = true;
        if (zRefusal != kzSilently)
            reportError(zName, zRefusal);
    } else {
        _stack.push_back(frame);
    }
}

void Parser::endElement(std::string_view)
{
    if (_nSkipDepth > 0) {
        // What a skipped element stood in for is unknown, so its parent is not taken to be empty.
        if (--_nSkipDepth == 0 && !_stack.empty())
            _stack.back().bHadChild = true;
        return;
    }

    // Copied and popped first, so that _endKey finds the Entry around it on top of the stack.
    const Frame frame = _stack.back();
    _stack.pop_back();
    if (frame.eElement == Element::eName)
        DisplayNames(_store, frame.nRecord).set(_zNameLocale, WideString(_zText));
    else if (frame.eElement == Element::eKey)
        _endKey(frame);
    else if (frame.eElement == Element::eEntry)
        _endEntry(frame);
    else if (frame.eElement == Element::ePrimitive || frame.eElement == Element::eVal)
        _endValue(frame);

    _zText.clear();
    if (!_stack.empty())
        _stack.back().bHadChild = true;
}

void Parser::dropUnfinished()
{
    // Works from the innermost element outwards, popping before each withdrawal since _withdraw
    // takes the top frame as the holder. If a document breaks off in Root, Table, Array, Val, the
    // Val made no item, the Array is withdrawn from the Table, and the Table stays. Items that
    // were only restated stay too.
    while (!_stack.empty()) {
        const Frame frame = _stack.back();
        _stack.pop_back();
        if (frame.bDeclared && !isSet(frame.eElement) && !_stack.empty()) {
            _withdraw(frame.nRecord);
            _bLeftOut = true;
        }
    }
}

void Parser::characters(std::string_view zText)
{
    // Appended, so text that comes in several calls is joined. Text directly in a set, such as the
    // white space between its members, is dropped.
    if (_nSkipDepth == 0 && !_stack.empty() && !isSet(_stack.back().eElement))
        _zText += zText;
}

Parser::Refusal Parser::_start(const ElementRow& row, const Attributes& attributes, Frame& frame)
{
    if (row.eElement == Element::eRoot)
        return _startRoot(attributes, frame);
    if (_stack.empty())
        return kzRootNotFirst;

    const Frame& top = _stack.back();
    // Passed down from frame to frame, so a member of a Container that itself lies in a Val still
    // counts as inside a value.
    frame.bInValue = top.bInValue || !isSet(top.eElement);
    switch (row.eElement) {
    case Element::eInclude:
        return _startInclude(attributes, frame);
    case Element::eVal:
        return _startVal(frame);
    case Element::eEntry:
        return _startEntry(attributes, frame);
    case Element::eKey:
        frame.nRecord = top.nRecord;
        // An entry that has its index already, from a key attribute or an earlier Key, takes no
        // further Key.
        return top.eElement == Element::eEntry && top.nIndex == kNoIndex ? nullptr : kzNotNestable;
    case Element::eName:
        if (!isItem(top.eElement))
            return kzNotNestable;
        frame.nRecord = top.nRecord;
        _zNameLocale = attributes.find("locale").value_or(kzDefaultLocale);
        return nullptr;
    case Element::eDefault:
        return _startDefault(attributes);
    default:
        return _startItem(row, attributes, frame);
    }
}

Parser::Refusal Parser::_startRoot(const Attributes& attributes, Frame& frame)
{
    if (!_stack.empty())
        return kzRootNested;

    const auto zId = attributes.find("id");
    if (_nInclude == BADOFF && !zId)
        return kzNoId;
    // The Root of an included document makes no record: its content goes straight to the include,
    // and its id is not looked at. The id is dereferenced only where the check above has made sure
    // of it.
    frame.nRecord = _nInclude != BADOFF ? _nInclude : Root(_store, WideString(*zId)).offset();
    _bHasRoot = true;
    return nullptr;
}

Parser::Refusal Parser::_startInclude(const Attributes& attributes, Frame& frame)
{
    const auto zId = attributes.find("id");
    const auto zURI = attributes.find("uri");
    if (!zId || !zURI)
        return !zId ? kzNoId : kzNoURI;

    // Only an include from elsewhere can be restated: that is how a change to one of its members is written.
    const WideString zName(*zId);
    const WideString zLocation(*zURI);
    // A restated include is not read a second time. Its frame merely lets the child elements find
    // the members it already has.
    if (frame.nRecord = _findMember(zName); frame.nRecord != BADOFF) {
        const Include include(_store, frame.nRecord);
        if (include.kind() != Kind::eInclude || !include.has(kDefinedElsewhere) ||
            zLocation.view() != include.location())
            return kzNotNestable;
        if (_nInclude == BADOFF || frame.bInValue)
            takeOver(include);
        return nullptr;
    }
    if (!_canAttach())
        return kzNotNestable;

    const Include include(_store, zName, zLocation);
    frame.nRecord = include.offset();
    _attach(include, frame);
    // Read now, before the children of this element arrive, so that they meet the included members
    // and restate them. A refusal comes back only when the allowance has run out; a document that
    // is missing or broken leaves an empty include and answers null.
    const Refusal zRefusal = _reading.readInclude(frame.nRecord);
    if (zRefusal != nullptr)
        _withdraw(frame.nRecord);
    return zRefusal;
}

Parser::Refusal Parser::_startItem(const ElementRow& row, const Attributes& attributes, Frame& frame)
{
    const auto zId = attributes.find("id");
    if (!zId)
        return kzNoId;
    if (row.eElement == Element::eArray && !attributes.find("type"))
        return kzSilently;

    const WideString zName(*zId);
    const Definition definition = definitionOf(row, attributes);
    frame.nIndex = 0;
    frame.bTyped = row.eType != kNoValueType;
    // Inside a value there is no lookup by name, so the item there is new each time.
    if (const Entity member(_store, _findMember(zName)); member.offset() != BADOFF) {
        const Refusal zClash = _restate(definition, member, attributes, frame);
        // A clash refuses the element if this is an included document or if the member is this
        // document's own. Otherwise the member from elsewhere gives way: where a base supplies a
        // primitive "a" and the document writes a Container "a", the primitive is withdrawn and
        // the Container declared. _restate refuses before it changes the frame or the item, so
        // _declare can go on with both.
        if (zClash == nullptr || _nInclude != BADOFF || !member.has(kDefinedElsewhere))
            return zClash;

        // A base or an include may have gained the name since this was written, and only this has no other copy.
        reportError(row.zName, zClash);
        _withdraw(member.offset());
    }
    return _declare(definition, zName, attributes, frame);
}

Parser::Refusal Parser::_startVal(Frame& frame)
{
    Frame& top = _stack.back();
    if (top.eElement == Element::eMap || top.eElement == Element::eKey || top.eElement == Element::eVal)
        return kzNotNestable;

    // A Val elsewhere, such as directly in a Table, opens without a record, and _endValue then
    // stores nothing for it.
    if (top.eElement == Element::ePrimitive || top.eElement == Element::eArray || top.eElement == Element::eEntry) {
        _dropReplacedContent();
        // Has to come before the index is copied, since it may be what gives the entry one.
        _keyLater(top);
        frame.nRecord = top.nRecord;
        // An Array counts up, so its Vals get 0, 1, 2 and so on, while a primitive or an entry has
        // a single index.
        frame.nIndex = top.eElement == Element::eArray ? top.nIndex++ : top.nIndex;
    }
    return nullptr;
}

Parser::Refusal Parser::_startEntry(const Attributes& attributes, Frame& frame)
{
    if (_stack.back().eElement != Element::eMap)
        return kzNotNestable;

    // The old content goes before the new entry is added, or that entry would be cleared along
    // with it.
    _dropReplacedContent();
    Map map(_store, _stack.back().nRecord);
    frame.nRecord = map.offset();
    // Keys of other types come from a Key element, so the entry stays without an index until
    // _endKey.
    if (map.keyType() != ValueType::eString)
        return nullptr;

    const auto zKey = attributes.find("key");
    frame.bKeyLater = !zKey;
    if (frame.bKeyLater)
        return nullptr;
    scanValue(ValueType::eString, *zKey, _value);
    frame.nIndex = map.addEntry(_value);
    return frame.nIndex != kNoIndex ? nullptr : kzKeyTaken;
}

Parser::Refusal Parser::_startDefault(const Attributes& attributes)
{
    const auto zUnit = attributes.find("unit");
    const auto zType = attributes.find("type");
    if (!zUnit || !zType)
        return !zUnit ? kzNoUnit : kzNoType;
    if (_stack.back().eElement != Element::eTable)
        return kzNotNestable;

    const std::uint32_t nUnit = scanUnit(*zUnit);
    const ValueType eType = typeCode(*zType);
    // The message here names the offending text, so the refusal is silent to avoid a second one.
    if (nUnit == kNoUnit || eType == kNoValueType) {
        reportError("Default", nUnit == kNoUnit ? "the unit '" + std::string(*zUnit) + "' is unknown"
                                                : "the type '" + std::string(*zType) + "' is unknown");
        return kzSilently;
    }
    Table(_store, _stack.back().nRecord).registerUnit(nUnit, eType);
    return nullptr;
}

Parser::Refusal Parser::_declare(const Definition& definition, std::u16string_view zName, const Attributes& attributes,
                                 Frame& frame)
{
    if (!_canAttach())
        return kzNotNestable;

    const Entity item = definition.create(_store, zName);
    frame.nRecord = item.offset();
    frame.bDeclared = true;
    // Attached before anything is inherited, so that _withdraw can undo both together. Inheriting
    // comes before the children are read, which lets them restate what the base brought.
    _attach(item, frame);
    if (!definition.zBase.empty() && !inherit(_store, item.offset(), definition.zBase, _reading.allowance())) {
        _withdraw(item.offset());
        return _reading.overgrown();
    }
    _applyAttributes(item, attributes);
    return nullptr;
}

Parser::Refusal Parser::_restate(const Definition& definition, Entity item, const Attributes& attributes, Frame& frame)
{
    if (item.kind() != definition.eKind)
        return kzOtherKind;
    if (Definition::of(item) != definition)
        return kzConflict;

    frame.nRecord = item.offset();
    // A second element with the same name and definition in one document ends here: its content
    // goes to the existing item, but its attributes are not applied.
    if (!item.has(kDefinedElsewhere))
        return nullptr;

    // What an included document restates is still not the including one's to write.
    if (_nInclude == BADOFF || frame.bInValue)
        takeOver(item);
    // Only noted here. An Array or Map that is restated without values keeps what it has, and the
    // first Val or Entry clears it.
    frame.bReplaces = definition.eKind == Kind::eArray || definition.eKind == Kind::eMap;
    _applyAttributes(item, attributes);
    return nullptr;
}

void Parser::_applyAttributes(Entity item, const Attributes& attributes)
{
    const Kind eKind = item.kind();
    for (const auto [zName, zValue] : attributes) {
        // Any text but "true" clears the flag, so a restatement can switch off an inherited one;
        // leaving the attribute out keeps it.
        if (zName == "mandatory" && eKind != Kind::eContainer)
            item.setFlag(kMandatory, zValue == "true");
        else if (zName == "unit" && holdsValues(eKind))
            _applyUnit(item, zValue);
        else if (zName == "locale" && holdsValues(eKind))
            Property(_store, item.offset()).setLocale(WideString(zValue));
    }
}

void Parser::_applyUnit(Entity item, std::string_view zUnit)
{
    if (!isUnitText(zUnit)) {
        Reading::message("warning : the unit '" + std::string(zUnit) + "' is unknown");
        _bLeftOut = true;
    }
    Property(_store, item.offset()).setUnit(scanUnit(zUnit));
}

void Parser::_dropReplacedContent()
{
    // The flag is used up by the first call, so a second Val does not clear the first.
    if (std::exchange(_stack.back().bReplaces, false))
        clearTree(_store, _stack.back().nRecord);
}

Offset Parser::_findMember(std::u16string_view zName) const
{
    return isSet(_stack.back().eElement) ? Members(_store, _stack.back().nRecord).find(zName) : BADOFF;
}

bool Parser::_canAttach() const
{
    const Frame& top = _stack.back();
    if (top.eElement != Element::eVal && top.eElement != Element::eEntry)
        return isSet(top.eElement);
    // A Val or Entry can hold an item only if it has an index and its property holds properties.
    // An item placed in an Entry ahead of its Key is therefore refused.
    return top.nRecord == BADOFF ||
           (top.nIndex != kNoIndex && Property(_store, top.nRecord).valueType() == ValueType::eProperty);
}

void Parser::_attach(Entity item, const Frame& frame)
{
    const Frame& top = _stack.back();
    if (isSet(top.eElement))
        Members(_store, top.nRecord).append(item.offset());
    else if (top.nRecord != BADOFF)
        replaceNested(_store, top.nRecord, top.nIndex, item.offset());

    // A nested property is written whenever its holder is, so the holder's mark speaks for both.
    if (_nInclude != BADOFF && !frame.bInValue)
        item.setFlag(kDefinedElsewhere, true);
}

// The top frame must be the item's holder, so the item's own frame must not be on the stack. The
// link is cut before the tree is destroyed, leaving no offset to a destroyed record.
void Parser::_withdraw(Offset nItem)
{
    const Frame& top = _stack.back();
    if (isSet(top.eElement))
        Members(_store, top.nRecord).erase(nItem);
    else if (top.nRecord != BADOFF)
        Property(_store, top.nRecord).setNested(top.nIndex, BADOFF);
    destroyTree(_store, nItem);
}

void Parser::_endValue(const Frame& frame)
{
    if (frame.nRecord == BADOFF || frame.nIndex == kNoIndex)
        return;

    Property property(_store, frame.nRecord);
    const ValueType eType = property.valueType();
    // Once an untyped element has had a child, its text is taken for the white space around it and
    // not for a value.
    const bool bHasText = !frame.bHadChild || (frame.bTyped && !_zText.empty());
    // An empty Val or Entry of a property type holds no property, so whatever was nested at its
    // index goes.
    if (eType == ValueType::eProperty && !frame.bHadChild && frame.eElement != Element::ePrimitive)
        replaceNested(_store, frame.nRecord, frame.nIndex, BADOFF);
    else if (bHasText && _convert(eType))
        property.setValue(frame.nIndex, _value);
    else if (_zText.empty())
        property.grow(frame.nIndex + 1);
}

// Takes a copy, since the frame is off the stack by now and _keyLater may still have to write the
// index that _endValue reads.
void Parser::_endEntry(Frame frame)
{
    // Only an entry's own text can stand in for its value.
    if (!frame.bHadChild || frame.nIndex != kNoIndex)
        _keyLater(frame);
    _endValue(frame);
}

void Parser::_keyLater(Frame& entry)
{
    // Acts at most once for an entry, and not at all if a Key has supplied the index. If the
    // insertion fails the index stays kNoIndex, and _endValue drops the value.
    if (!std::exchange(entry.bKeyLater, false) || entry.nIndex != kNoIndex)
        return;
    scanValue(ValueType::eString, "", _value);
    if (entry.nIndex = Map(_store, entry.nRecord).addEntry(_value); entry.nIndex == kNoIndex) {
        reportError("Entry", kzKeyTaken);
        _bLeftOut = true;
    }
}

void Parser::_endKey(const Frame& frame)
{
    Map map(_store, frame.nRecord);
    // Refers to the enclosing Entry's frame, so the index set here is the one that later Vals
    // take. While it is kNoIndex, another Key is still accepted.
    std::uint32_t& nEntry = _stack.back().nIndex;
    nEntry = kNoIndex;
    if (!_convert(map.keyType()))
        return;
    if (nEntry = map.addEntry(_value); nEntry == kNoIndex) {
        reportError("Key", kzKeyTaken);
        _bLeftOut = true;
    }
}

bool Parser::_convert(ValueType eType)
{
    // No message for these: a nested property has no text form, and empty text in a type that is
    // not text-like means no value rather than a bad one.
    if (eType == ValueType::eProperty || (_zText.empty() && !isTextLike(eType)))
        return false;
    if (scanValue(eType, _zText, _value))
        return true;
    Reading::message("warning : '" + _zText + "' could not be parsed");
    _bLeftOut = true;
    return false;
}

} // namespace zel::data
