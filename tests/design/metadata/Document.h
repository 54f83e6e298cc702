#pragma once

#include "design/package/metadata/record/Cache.h"
#include "design/package/metadata/schema/Property.h"
#include "design/package/metadata/schema/Table.h"

#include <veltrix/core/io/FixedBufferDataReadStream.h>
#include <zel/design/metadata/IXMLFrontEnd.h>
#include <zel/design/metadata/MetadataSettings.h>

#include <memory>

#include <gtest/gtest.h>

namespace zel::test {

using namespace data;
using enum IDesignProperty::teValueType;

/// Collects what it is given in a string that outlives it.
class StringWriter : public IDataWriter {
public:
    explicit StringWriter(std::string& zBytes) : _zBytes(zBytes) {}

    bool open() override { return true; }
    bool close() override { return true; }
    bool hasRoom() override { return true; }

    std::size_t write(const void* pBuffer, std::size_t nBytes) override
    {
        _zBytes.append(static_cast<const char*>(pBuffer), nBytes);
        return nBytes;
    }

private:
    std::string& _zBytes;
};

inline std::string inRoot(std::string_view zBody)
{
    return "<Root id=\"r\">" + std::string(zBody) + "</Root>";
}

inline IDataReader* newReader(std::string_view zBytes)
{
    return std::make_unique<core::io::FixedBufferDataReadStream>(zBytes).release();
}

/// A store that was read from the content of a Root element, with the messages that gave. Includes read files under
/// the settings, if given.
struct Document {
    explicit Document(std::string_view zBody = {}, const MetadataSettings* pSettings = nullptr) : pSettings(pSettings)
    {
        Record::useSettings(*spStore, pSettings);
        testing::internal::CaptureStderr();
        IXMLFrontEnd::parse(spStore.get(), newReader(inRoot(zBody)));
        zMessages = testing::internal::GetCapturedStderr();
    }

    IDataStore& store() const { return *spStore; }
    Metadata::Root root() const { return Metadata::Root(*spStore); }
    Offset find(const WideString& zPath) const { return root().resolve(zPath); }

    template <class Item = Design::Property>
    Item at(const WideString& zPath) const
    {
        return Item(*spStore, find(zPath));
    }

    /// The content of the Root element, as it is written now.
    std::string body() const
    {
        std::string zXML;
        IXMLFrontEnd::serialize(spStore.get(), std::make_unique<StringWriter>(zXML).release(), kRootOffset);
        zXML.erase(0, zXML.find('>') + 1);
        return zXML.substr(0, zXML.rfind("</Root>"));
    }

    Document reread() const
    {
        Document again(body(), pSettings);
        EXPECT_EQ(again.zMessages, "");
        return again;
    }

    const MetadataSettings* pSettings;
    SharedPtr<IDataStore> spStore = IDataStore::make();
    std::string zMessages;
};

} // namespace zel::test
