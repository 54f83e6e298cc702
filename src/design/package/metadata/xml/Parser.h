#pragma once

#include "design/package/metadata/xml/Reading.h"
#include "design/package/metadata/xml/Vocabulary.h"

#include <veltrix/core/xml/XMLCallback.h>

#include <vector>

namespace zel::data {

/// Turns the elements of one metadata document into records. An element that is wrong or out of place is skipped with
/// its content, after a message, and reading goes on.
class Parser final : public core::xml::XMLCallback {
public:
    /// Given an include, the document's items become its members, marked as defined elsewhere.
    Parser(Reading& reading, Offset nInclude) : _reading(reading), _store(reading.store()), _nInclude(nInclude) {}

    void startElement(std::string_view zName, const core::xml::XMLAttributes& attributes) override;
    void endElement(std::string_view zName) override;
    void characters(std::string_view zText) override;

    /// The top element was a sound Root.
    bool hasRoot() const { return _bHasRoot; }
    /// The top element was something else than a Root.
    bool isForeign() const { return _bForeign; }

    /// An element, or a value, was refused, so that the records lack what the document holds.
    bool hasLeftOut() const { return _bLeftOut; }

    /// For a document that ends before its elements do: the items that it made and did not finish go, since what
    /// they hold is unknown. The sets that hold them keep what came before.
    void dropUnfinished();

private:
    using Attributes = core::xml::XMLAttributes;

    /// Why an element is skipped; null when it is not.
    using Refusal = const char*;

    /// An element that is open.
    struct Frame {
        Element eElement;
        Offset nRecord = BADOFF;         ///< The item that it declares, or that its content goes to.
        std::uint32_t nIndex = kNoIndex; ///< The value that its content is; in an Array, the next one.
        bool bHadChild = false;
        bool bTyped = false;   ///< It is named after a type, so its text counts even after a child.
        bool bInValue = false; ///< It lies inside a nested property.
        /// It restates an array or map from elsewhere, whose content goes if it brings its own.
        bool bReplaces = false;
        /// It made its item.
        bool bDeclared = false;
        /// A string-keyed entry without a key attribute: a Key gives it one, or else it has the empty key.
        bool bKeyLater = false;
    };

    Refusal _start(const ElementRow& row, const Attributes& attributes, Frame& frame);
    Refusal _startRoot(const Attributes& attributes, Frame& frame);
    Refusal _startInclude(const Attributes& attributes, Frame& frame);
    Refusal _startItem(const ElementRow& row, const Attributes& attributes, Frame& frame);
    Refusal _startVal(Frame& frame);
    Refusal _startEntry(const Attributes& attributes, Frame& frame);
    Refusal _startDefault(const Attributes& attributes);

    Refusal _declare(const Record::Definition& definition, std::u16string_view zName, const Attributes& attributes,
                     Frame& frame);
    Refusal _restate(const Record::Definition& definition, Record::Entity item, const Attributes& attributes,
                     Frame& frame);
    void _applyAttributes(Record::Entity item, const Attributes& attributes);
    void _applyUnit(Record::Entity item, std::string_view zUnit);
    void _dropReplacedContent();

    Offset _findMember(std::u16string_view zName) const;
    bool _canAttach() const;
    void _attach(Record::Entity item, const Frame& frame);
    void _withdraw(Offset nItem);

    void _endValue(const Frame& frame);
    void _endEntry(Frame frame);
    void _endKey(const Frame& frame);
    void _keyLater(Frame& entry);
    bool _convert(ValueType eType);

    Reading& _reading;
    IDataStore& _store;
    Offset _nInclude;
    std::vector<Frame> _stack;
    std::string _zText;
    WideString _zNameLocale;
    std::vector<std::byte> _value;
    std::uint32_t _nSkipDepth = 0;
    bool _bHasRoot = false;
    bool _bForeign = false;
    bool _bLeftOut = false;
};

} // namespace zel::data
