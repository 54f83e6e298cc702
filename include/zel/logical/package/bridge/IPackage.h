#pragma once

#include <zel/Types.h>
#include <zel/logical/package/Forward.h>

namespace zel::logical::package::bridge {

/// The stored package as the root sees it. A client implements it over its container format.
/// Called on any thread. Names are absolute part names; "/" names the package as a source of relationships.
class ZEL_API IPackage {
public:
    /// Receives one stored part name and answers whether to go on. The root keeps the text it is given, so a back end
    /// that holds its names as wide text has them stored once.
    using PartCallback = bool (*)(const WideString& zName, void* pContext);

    virtual ~IPackage() = default;

    /// Asked before a core property is stored; false refuses the value.
    virtual bool setCoreProperty(const char16_t* zName, const char16_t* zValue) = 0;
    virtual bool partExists(const WideString& zName) = 0;
    virtual unsigned compressionMode(const WideString& zName) = 0;
    virtual bool hasRelationships(const WideString& zSourceName) = 0;
    virtual WideString contentType(const WideString& zName) = 0;
    virtual void enumerateParts(PartCallback pCallback, void* pContext) = 0;

    /// Gives the stored core properties, if there are any, to `Root::adoptProperties`.
    virtual void loadCoreProperties(bool bCreate) = 0;

    /// From now on neither the part nor its relationships are stored. The name may be one that never was.
    virtual void removePart(const WideString& zName) = 0;

    virtual bool isOpenForWriting() = 0;
    virtual bool reOpenForWriting() = 0;
    virtual bool reOpenForReading() = 0;

    /// The bytes that a save would store under the name, for digesting; empty when there is no such part.
    virtual SharedPtr<datasource::IDataSource> dataSource(const WideString& zName) = 0;

    /// The name that the core-properties part has, or will have once it is written.
    virtual WideString corePropertiesName() = 0;
    virtual WideString corePropertiesContentType() = 0;

    /// The bytes that a save would store for the core properties. They stay the same until a property changes.
    virtual SharedPtr<datasource::IDataSource> corePropertiesDataSource() = 0;

    /// False only when the stored relationships of the source surely hold none of the type, which spares the root
    /// building them to find out. Throws, as loading them would, when they cannot be read.
    virtual bool mayHaveRelationship(const WideString& zSourceName, const WideString&)
    {
        return hasRelationships(zSourceName);
    }

    /// False only when no stored part can have the content type, as when the package declares it nowhere.
    virtual bool mayHoldPartsOfType(const WideString&) { return true; }
};

} // namespace zel::logical::package::bridge
