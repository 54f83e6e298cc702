#pragma once

// For programs that link Zel::client.

#include "support/DesignFixture.h"

#include <veltrix/core/io/FixedBufferDataReadStream.h>
#include <veltrix/core/memory/Ownership.h>
#include <zel/design/metadata/IDataFrontEnd.h>
#include <zel/design/services/IDesignMetadataService.h>
#include <zel/design/services/IDesignReferenceService.h>

#include <functional>
#include <memory>

namespace zel::test {

/// The value of a primitive property.
template <class T>
T get(IDesignProperty& property)
{
    T value{};
    own(property.value())->data().get(value);
    return value;
}

template <class T>
void set(IDesignProperty& property, const T& value)
{
    EXPECT_TRUE(own(property.value())->data().set(value)) << property.name();
}

/// Each call answers null or false, after one report that names the check it failed.
inline void expectRefusals(std::initializer_list<std::pair<std::string_view, std::function<bool()>>> calls)
{
    for (const auto& [zCheck, call] : calls) {
        const Reports reports;
        EXPECT_FALSE(call()) << zCheck;
        EXPECT_TRUE(reports.has(Reports::eError, zCheck));
        EXPECT_EQ(reports.all().size(), 1u) << zCheck;
    }
}

/// Starts with one component, for its properties and references.
class PropertyFixture : public DesignFixture {
protected:
    using MetadataType = data::IDataFrontEnd::tMetadataType;
    using enum data::IDataFrontEnd::tMetadataType;

    IDesignMetadataService& metadata() { return *pBroker->requestMetadataService(); }
    IDesignReferenceService& references() { return *pBroker->requestReferenceService(); }

    std::unique_ptr<IDesignPropertyTable> table(MetadataType eType = eUserXML)
    {
        return own(data::IDataFrontEnd::toplevel(pAsset.get(), eType));
    }

    void reload()
    {
        DesignFixture::reload();
        pAsset = component();
    }

    /// Replaces one kind of metadata by a document with these members in its table, and a prologue before that.
    void loadDocument(MetadataType eType, const std::string& zMembers, const std::string& zPrologue = {})
    {
        const std::string zDocument =
            "<Root id='root'>" + zPrologue + "<Table id='default table'>" + zMembers + "</Table></Root>";
        const auto pPart = own(data::IDataFrontEnd::map(pAsset.get(), eType));
        ASSERT_TRUE(data::IDataFrontEnd::reset(pPart.get(), new core::io::FixedBufferDataReadStream(zDocument)));
    }

    std::unique_ptr<IDesignComponent> pAsset = addComponent();
};

} // namespace zel::test
