#pragma once

#include <veltrix/core/time/W3CTime.h>
#include <zel/Types.h>

namespace zel {

/// The core properties of a package. Empty text, or a time that is not valid, stands for a property that is not set,
/// and writing it removes the property. Reading a revision that is not set stores 0. Once the package is unloaded,
/// nothing is set and writes are ignored.
class ZEL_API IDesignPackageProperties {
public:
    virtual ~IDesignPackageProperties() = default;

    virtual WideString category() = 0;
    virtual void category(const WideString& zText) = 0;

    virtual WideString contentStatus() = 0;
    virtual void contentStatus(const WideString& zText) = 0;

    virtual WideString contentType() = 0;
    virtual void contentType(const WideString& zText) = 0;

    virtual core::W3CTime created() = 0;
    virtual void created(const core::W3CTime& time) = 0;

    virtual WideString creator() = 0;
    virtual void creator(const WideString& zText) = 0;

    virtual WideString description() = 0;
    virtual void description(const WideString& zText) = 0;

    virtual WideString identifier() = 0;
    virtual void identifier(const WideString& zText) = 0;

    virtual WideString keywords() = 0;
    virtual void keywords(const WideString& zText) = 0;

    virtual WideString language() = 0;
    virtual void language(const WideString& zText) = 0;

    virtual WideString lastModifiedBy() = 0;
    virtual void lastModifiedBy(const WideString& zText) = 0;

    virtual core::W3CTime lastPrinted() = 0;
    virtual void lastPrinted(const core::W3CTime& time) = 0;

    virtual core::W3CTime modified() = 0;
    virtual void modified(const core::W3CTime& time) = 0;

    virtual unsigned int revision() = 0;
    virtual void revision(unsigned int nRevision) = 0;

    virtual WideString subject() = 0;
    virtual void subject(const WideString& zText) = 0;

    virtual WideString title() = 0;
    virtual void title(const WideString& zText) = 0;

    virtual WideString version() = 0;
    virtual void version(const WideString& zText) = 0;

protected:
    IDesignPackageProperties() = default;
};

} // namespace zel
