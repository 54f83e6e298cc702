/*
 * Offers typed accessors over a single property table, which the object owns. Text accessors hand
 * an enumerator to _text or _setText, which turn it into a property name. Times take the same
 * path, converted to and from W3C text on the way. The revision is a number and bypasses both
 * helpers. No value is cached here, so each get reads the table anew.
 */
#pragma once

#include "design/package/metadata/infrastructure/PropertyTable.h"

#include <zel/design/metadata/IStandardMetadata.h>

#include <memory>

namespace zel::metadata {

/// The standard properties of an asset, kept as primitives in the top-level table of its standard metadata.
class StandardPropertyTable final : public IStandardMetadata {
public:
    // Takes over the table, which must not be null: the accessors use it without a check.
    explicit StandardPropertyTable(std::unique_ptr<PropertyTable> pTable) : _pTable(std::move(pTable)) {}

    WideString Category() override { return _text(eCategory); }
    void Category(const WideString& zText) override { _setText(eCategory, zText); }
    WideString ContentStatus() override { return _text(eContentStatus); }
    void ContentStatus(const WideString& zText) override { _setText(eContentStatus, zText); }
    WideString ContentType() override { return _text(eContentType); }
    void ContentType(const WideString& zText) override { _setText(eContentType, zText); }
    // The table holds a time as text, so it is parsed again on each read.
    core::W3CTime Created() override { return core::W3CTime(_text(eCreated)); }
    // Since this goes through _setText, a time whose W3C text is empty removes the property.
    void Created(const core::W3CTime& time) override { _setText(eCreated, time.getW3CTime()); }
    WideString Creator() override { return _text(eCreator); }
    void Creator(const WideString& zText) override { _setText(eCreator, zText); }
    WideString Description() override { return _text(eDescription); }
    void Description(const WideString& zText) override { _setText(eDescription, zText); }
    WideString Identifier() override { return _text(eIdentifier); }
    void Identifier(const WideString& zText) override { _setText(eIdentifier, zText); }
    WideString Keywords() override { return _text(eKeywords); }
    void Keywords(const WideString& zText) override { _setText(eKeywords, zText); }
    WideString Language() override { return _text(eLanguage); }
    void Language(const WideString& zText) override { _setText(eLanguage, zText); }
    WideString LastModifiedBy() override { return _text(eLastModifiedBy); }
    void LastModifiedBy(const WideString& zText) override { _setText(eLastModifiedBy, zText); }
    core::W3CTime LastPrinted() override { return core::W3CTime(_text(eLastPrinted)); }
    void LastPrinted(const core::W3CTime& time) override { _setText(eLastPrinted, time.getW3CTime()); }
    core::W3CTime Modified() override { return core::W3CTime(_text(eModified)); }
    void Modified(const core::W3CTime& time) override { _setText(eModified, time.getW3CTime()); }
    // Unlike the other getters, this one may write: it stores 0 when there is no revision yet.
    unsigned int Revision() override;
    void Revision(unsigned int nRevision) override;
    WideString Subject() override { return _text(eSubject); }
    void Subject(const WideString& zText) override { _setText(eSubject, zText); }
    WideString Title() override { return _text(eTitle); }
    void Title(const WideString& zText) override { _setText(eTitle, zText); }
    WideString Version() override { return _text(eVersion); }
    void Version(const WideString& zText) override { _setText(eVersion, zText); }

private:
    // The values are row numbers of kMembers in the source file, so both must keep one order.
    // eCreated, for example, is 3 and selects the fourth row, u"Created". A new enumerator needs a
    // row at the same place, or those after it would read and write under their neighbours' names.
    enum teProperty {
        eCategory,
        eContentStatus,
        eContentType,
        eCreated,
        eCreator,
        eDescription,
        eIdentifier,
        eKeywords,
        eLanguage,
        eLastModifiedBy,
        eLastPrinted,
        eModified,
        eRevision,
        eSubject,
        eTitle,
        eVersion
    };

    // Looks up the row for eProperty and reads that name as a string; the time getters build on it
    // too.
    WideString _text(teProperty eProperty);
    // Writes a string under the row's name, or detaches the property when zText is empty.
    void _setText(teProperty eProperty, const WideString& zText);

    // Also supplies the guard under which Revision() checks, writes and reads.
    std::unique_ptr<PropertyTable> _pTable;
};

} // namespace zel::metadata
