// The password part of a stored component, which is then unlocked with whatever cipher, mode and vector it names.

#include "fuzz/support/DataWalk.h"
#include "fuzz/support/Design.h"
#include "fuzz/support/Target.h"

#include <zel/logical/RelationshipTypes.h>

namespace zel::test {
namespace {

using namespace core::crypto;

// Both paths follow from the component of Design and the resource name r used below. The second is
// the first with .pwd added, which is also how fuzz() forms its names.
constexpr const char16_t* kzPart = u"/K/c.assets/r";
constexpr const char16_t* kzPasswordPart = u"/K/c.assets/r.pwd";

/// A protected resource as it is stored.
struct Stored {
    // Protects a resource, saves the design and opens the file again at the level of parts, where
    // the descriptor and the stored bytes can be read without unlocking. Both are copied into
    // strings, so nothing depends on the scratch directory afterwards.
    Stored(teCipher eCipher, teCipherMode eMode)
    {
        const Design design;
        addResource(*design.pComponent, u"r", "a secret of more than one block");
        design.security().protectAsset(design.pComponent.get(), fixedKeyProxy().data(), eCipher, eMode);
        const ScratchDirectory directory;
        client::saveDesign(*design.pPackage, directory / "protected.zel");
        const SharedPtr<Root> spSaved = openRoot(directory / "protected.zel");
        zDescriptor = readPart(spSaved->part(kzPasswordPart));
        zBytes = core::io::readToEnd(*spSaved->part(kzPart)->dataSourceForSave()->reader());
    }

    std::string zDescriptor;
    std::string zBytes;
};

/// The one that the bytes of every run come from.
const Stored& host()
{
    // Built on first use and kept for the process, so that the cost of protecting and saving is
    // paid once and each input meets the same bytes.
    static const Stored stored(eAES256, eCBC);
    return stored;
}

} // namespace

Seeds seeds()
{
    // Only the AES descriptor belongs to the bytes that fuzz() uses. The other two lead the run
    // into their own ciphers and modes, with bytes that were not made by them.
    return {{"aes", host().zDescriptor},
            {"des", Stored(eTripleDES, eCFB8).zDescriptor},
            {"rc4", Stored(eRC4_40, eOFB).zDescriptor}};
}

void fuzz(std::string_view zInput)
{
    const Design design;
    const auto pResource = addResource(*design.pComponent, u"r", host().zBytes);
    const SharedPtr<Root> spRoot = design.root();
    // The component and its resource each get a password part with the same input, /K/c.pwd and
    // /K/c.assets/r.pwd, which makes the plain design look like a protected one.
    for (const WideString zName : {u"/K/c", kzPart})
        spRoot->part(zName)->addRelationship(addPart(*spRoot, zName + u".pwd", zInput), uri::kzPassword);

    // One attempt covers all steps, because reading and writing make sense only after the
    // unlocking went through. The last step asks for the bytes to be saved once the content and
    // the compression have changed.
    attempt([&] {
        design.security().unprotectAsset(design.pComponent.get(), fixedKeyProxy().data(),
                                         IDesignSecurityService::eUnlock);
        drain(*own(pResource->createDataReader()));
        writeResource(*pResource, "changed");
        pResource->compression(logical::datasource::eMax);
        spRoot->part(kzPart)->dataSourceForSave();
    });
}

} // namespace zel::test
