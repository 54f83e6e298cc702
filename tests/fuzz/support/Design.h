#pragma once

#include "fuzz/support/Target.h"
#include "support/DesignFixture.h"

#include <veltrix/core/memory/Ownership.h>
#include <zel/design/metadata/IDataFrontEnd.h>
#include <zel/design/metadata/IDesignPropertyTable.h>

#include <memory>

namespace zel::test {

/// A new design with one component, /K/c.
struct Design {
    using Metadata = data::IDataFrontEnd;

    std::unique_ptr<IDesignPropertyTable> table(Metadata::tMetadataType eType = Metadata::eUserXML) const
    {
        return own(Metadata::toplevel(pComponent.get(), eType));
    }

    /// The bytes of a metadata part, once all changes are in it.
    std::string metadata(Metadata::tMetadataType eType) const
    {
        Metadata::commit(pComponent.get());
        return readResource(*own(Metadata::map(pComponent.get(), eType)));
    }

    /// The next use reads the bytes as if they had come with the package.
    void metadata(Metadata::tMetadataType eType, std::string_view zBytes) const
    {
        const auto pPart = own(Metadata::map(pComponent.get(), eType));
        Metadata::unmap(pComponent.get(), false);
        writeResource(*pPart, zBytes);
    }

    /// Metadata that could not be read to its end refuses changes. What the library wrote itself never may.
    void rewrite(Metadata::tMetadataType eType) const
    {
        if (!own(table(eType)->createTable(u"first")))
            return;
        metadata(eType, metadata(eType));
        const auto change = [&] {
            own(table(eType)->createTable(u"second")).reset();
            metadata(eType);
        };
        require(attempt(change), "what was written can be read and changed");
    }

    IDesignSecurityService& security() const { return *pBroker->requestSecurityService(); }
    SharedPtr<Root> root() const { return driverOf(*pPackage).logicalRoot(); }

    const std::unique_ptr<DesignPackageServiceBroker> pBroker = client::createDesignBroker();
    const std::unique_ptr<IDesignPackage> pPackage = client::createDesign(*pBroker);
    const std::unique_ptr<IDesignComponent> pComponent = own(pPackage->createComponent(u"c", u"K"));
};

/// The same key in every process.
inline client::KeyProxy fixedKeyProxy()
{
    constexpr std::uint8_t kKey[infrastructure::Password::knKeyBytes] = {1, 2, 3};
    return client::makeKeyProxy(kKey);
}

} // namespace zel::test
