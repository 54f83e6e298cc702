#pragma once

#include <veltrix/core/time/W3CTime.h>
#include <zel/Types.h>

namespace zel {

/// The sixteen descriptive properties of one asset. Empty text, or a time that is not valid, stands for a property that
/// is not set, and writing it removes the property. Reading a revision that is not set stores 0.
class ZEL_API IStandardMetadata {
public:
    virtual ~IStandardMetadata() = default;

    virtual WideString Category() = 0;
    virtual void Category(const WideString& zText) = 0;

    virtual WideString ContentStatus() = 0;
    virtual void ContentStatus(const WideString& zText) = 0;

    virtual WideString ContentType() = 0;
    virtual void ContentType(const WideString& zText) = 0;

    virtual core::W3CTime Created() = 0;
    virtual void Created(const core::W3CTime& time) = 0;

    virtual WideString Creator() = 0;
    virtual void Creator(const WideString& zText) = 0;

    virtual WideString Description() = 0;
    virtual void Description(const WideString& zText) = 0;

    virtual WideString Identifier() = 0;
    virtual void Identifier(const WideString& zText) = 0;

    virtual WideString Keywords() = 0;
    virtual void Keywords(const WideString& zText) = 0;

    virtual WideString Language() = 0;
    virtual void Language(const WideString& zText) = 0;

    virtual WideString LastModifiedBy() = 0;
    virtual void LastModifiedBy(const WideString& zText) = 0;

    virtual core::W3CTime LastPrinted() = 0;
    virtual void LastPrinted(const core::W3CTime& time) = 0;

    virtual core::W3CTime Modified() = 0;
    virtual void Modified(const core::W3CTime& time) = 0;

    virtual unsigned int Revision() = 0;
    virtual void Revision(unsigned int nRevision) = 0;

    virtual WideString Subject() = 0;
    virtual void Subject(const WideString& zText) = 0;

    virtual WideString Title() = 0;
    virtual void Title(const WideString& zText) = 0;

    virtual WideString Version() = 0;
    virtual void Version(const WideString& zText) = 0;

protected:
    IStandardMetadata() = default;
};

} // namespace zel
