// Builds a small design, protects and signs it, saves it, loads it again and prints what it finds.
//
//     design_tour DIR

#include <veltrix/core/EachOwned.h>
#include <veltrix/core/crypto/IProvider.h>
#include <veltrix/core/memory/Ownership.h>
#include <zel/client/DesignServices.h>
#include <zel/design/metadata/IDataFrontEnd.h>
#include <zel/design/metadata/IDesignPropertyValue.h>
#include <zel/design/metadata/Units.h>
#include <zel/design/reference/IDesignReference.h>

#include <filesystem>
#include <fstream>
#include <iostream>

using namespace zel;
namespace crypto = core::crypto;

namespace {

/// Relationship types are URIs of your own choosing.
constexpr const char16_t* kzMadeOf = u"http://example.com/relationships/made-of";

// The checks run from left to right and stop at the first failure, so nothing goes to a writer
// that did not open. A failed close counts as a failed write.
void write(IDesignResource& resource, std::string_view zBytes)
{
    // Whatever an operation returns is yours to delete; `own` puts it into a std::unique_ptr.
    const auto pWriter = own(resource.createDataWriter());
    if (!pWriter->open() || !pWriter->writeAll(zBytes.data(), zBytes.size()) || !pWriter->close())
        throw std::runtime_error("cannot write " + resource.URI().utf8());
}

// The caller owns the returned handle, not the resource's place in the folder: `build` drops
// several handles at once, and `print` still finds their resources after loading.
std::unique_ptr<IDesignResource> add(IDesignFolder& folder, const WideString& zName, const WideString& zType,
                                     std::string_view zBytes)
{
    auto pResource = own(folder.createResource(zName, zType));
    write(*pResource, zBytes);
    return pResource;
}

// The number goes in as given, with no conversion here, so it must already be in the unit named:
// 142.5 with "MilliMeter" means 142.5 mm.
void measure(IDesignAsset& asset, const WideString& zName, double nValue, std::string_view zUnit)
{
    const auto pProperty = own(asset.createPrimitive(zName, IDesignProperty::eDouble));
    pProperty->unit(data::unitCode(zUnit));
    // The owned value is a temporary that lives to the end of the statement, long enough for `set`
    // to work on its data.
    own(pProperty->value())->data().set(nValue);
}

/// A reference says where another design is. Following it is up to the application.
void dependOn(IDesignAsset& asset, const WideString& zIdentifier, const WideString& zFileName)
{
    const auto pReference = own(asset.createReference(zIdentifier));
    pReference->dependency(true);
    const auto pTarget = own(pReference->createTarget(IDesignReferenceTarget::ePackage));
    // The new file entry is tied to `pTarget`, where `printReferences` later finds it among the
    // resolutions. With `motor.zel` as the name, that prints `in ../drives/motor.zel`.
    own(IDesignReferenceFile::Create(1, zFileName, IDesignReferenceFile::eSource, pTarget.get()))->path(u"../drives");
}

// The names given here are keys for later steps. `protectAndSign` and `validateAndUnlock` look up
// "Costing" by name and class, and the latter also asks for "quote.txt", so a change to any of
// these must be made there too.
void build(IDesignPackage& design)
{
    const auto pPump = own(design.createComponent(u"Pump", u"Assemblies"));
    measure(*pPump, u"pressure", 6, "Bar");
    measure(*pPump, u"speed", 2900, "RevolutionPerMinute");
    dependOn(*pPump, u"drive", u"motor.zel");
    add(*pPump, u"notes.txt", u"text/plain", "Rated for 6 bar at 2900 rpm.\n");
    // The folder's handle is a temporary that lasts until the whole statement ends, so the
    // reference that `add` takes stays valid throughout the call.
    add(*own(pPump->createFolder(u"Drawings")), u"section.svg", u"image/svg+xml",
        R"(<svg xmlns="http://www.w3.org/2000/svg"><circle cx="90" cy="90" r="80"/></svg>)");

    const auto pImpeller = own(pPump->createSegment(u"Impeller"));
    measure(*pImpeller, u"diameter", 142.5, "MilliMeter");
    add(*pImpeller, u"blades.csv", u"text/csv", "blade,angle\n1,0\n2,120\n3,240\n");

    const auto pMaterials = own(design.createComponent(u"Materials", u"Libraries"));
    const auto pBronze = add(*pMaterials, u"bronze.txt", u"text/plain", "CuSn10, 8700 kg/m3\n");
    // The link runs from a segment to a resource in another component. `print` asks for this same
    // type, `kzMadeOf`, to find the bronze again, which is why the handle from `add` is kept here.
    pImpeller->addRelationship(pBronze.get(), kzMadeOf);

    const auto pCosting = own(design.createComponent(u"Costing", u"Confidential"));
    add(*pCosting, u"quote.txt", u"text/plain", "Unit cost 412.50 at 1000 pieces.\n");

    const auto pThumbnail = own(design.createThumbnail(u"image/svg+xml"));
    write(*pThumbnail, R"(<svg xmlns="http://www.w3.org/2000/svg"><circle cx="8" cy="8" r="7"/></svg>)");
    // Creating a thumbnail is one step and making it the package's own is another; `print` asks
    // for the one that is set here.
    design.packageThumbnail(pThumbnail.get());
}

// Prints only properties that hold a double; those of other types are passed over, because
// `get<double>` is asked for without a further check.
void printProperties(IDesignAsset& asset, const std::string& zIndent)
{
    // Even a look at an asset's properties gives it a metadata part.
    if (!data::IDataFrontEnd::mapped(&asset, data::IDataFrontEnd::eUserXML))
        return;
    for (const auto& pProperty : eachOwned(asset.enumerateProperties())) {
        if (pProperty->type() == IDesignProperty::eDouble) {
            std::cout << zIndent << pProperty->name() << " = " << own(pProperty->value())->data().get<double>() << ' '
                      << data::unitName(pProperty->unit()) << '\n';
        }
    }
}

void printReferences(IDesignAsset& asset, const std::string& zIndent)
{
    for (const auto& pReference : eachOwned(asset.enumerateReferences())) {
        std::cout << zIndent << (pReference->dependency() ? "dependency " : "reference ") << pReference->identifier()
                  << '\n';
        const auto pTarget = own(pReference->target());
        // A reference may have no target. Null then goes to `eachOwned` in place of a call through
        // a null pointer.
        for (const auto& pResolution : eachOwned(pTarget ? pTarget->orderedResolutions() : nullptr)) {
            // `Cast` gives null for a resolution that is not a file. Its result still belongs to
            // `pResolution`, so it must not be wrapped in `own`.
            if (const auto* pFile = IDesignReferenceFile::Cast(pResolution.get()))
                std::cout << zIndent << "  in " << pFile->path() << '/' << pFile->name() << '\n';
        }
    }
}

/// Contents are read from the file only now, as they are asked for.
void print(IDesignFolder& folder, const std::string& zIndent)
{
    // Goes depth first: resources, then folders, then segments, with two more spaces at each
    // level. A component or a segment is passed as a folder too, so section.svg, in a folder of
    // Pump, is indented by four spaces.
    for (const auto& pResource : eachOwned(folder.enumerateResources())) {
        std::cout << zIndent << pResource->name() << " (" << pResource->type() << ", " << pResource->length()
                  << " bytes)\n";
    }
    for (const auto& pFolder : eachOwned(folder.enumerateFolders())) {
        std::cout << zIndent << "folder " << pFolder->name() << '\n';
        print(*pFolder, zIndent + "  ");
    }
    for (const auto& pSegment : eachOwned(folder.enumerateSegments())) {
        std::cout << zIndent << "segment " << pSegment->name() << '\n';
        for (const auto& pMaterial : eachOwned(pSegment->findRelatedResourceByType(kzMadeOf)))
            std::cout << zIndent << "  made of " << pMaterial->URI() << '\n';
        printProperties(*pSegment, zIndent + "  ");
        print(*pSegment, zIndent + "  ");
    }
}

void print(IDesignPackage& design)
{
    if (const auto pThumbnail = own(design.packageThumbnail()))
        std::cout << "thumbnail (" << pThumbnail->type() << ", " << pThumbnail->length() << " bytes)\n";
    for (const auto& pComponent : eachOwned(design.enumerateComponents())) {
        std::cout << "component " << pComponent->name() << " of class " << pComponent->className() << '\n';
        printProperties(*pComponent, "  ");
        printReferences(*pComponent, "  ");
        print(*pComponent, "  ");
    }
}

/// Throwaway secrets. A real program keeps its key somewhere safe, and has its certificate issued.
struct Secrets {
    // Makes new secrets on each run and writes the symmetric key and the certificate to the
    // directory, which must exist by now. The private key stays in memory.
    explicit Secrets(const std::filesystem::path& directory)
    {
        const auto pProvider = crypto::DefaultProviderFactory().create();
        spPrivateKey = pProvider->createPrivateKey(crypto::eRSA);
        spCertificate = pProvider->createCertificate();
        // The order matters: the key pair must be generated before the certificate can be signed
        // with it, and the first step that fails skips the rest.
        if (!pProvider->random(key) || !spPrivateKey->generate(2048) ||
            !spCertificate->selfSign(*spPrivateKey, "Design tour", 365))
            throw std::runtime_error("cannot make the keys");

        client::saveKey(key, directory / "key.bin");
        // The flush comes before the stream is tested, so a write that fails only when the buffer
        // is emptied is noticed as well.
        if (!(std::ofstream(directory / "signer.pem") << spCertificate->pem() << std::flush))
            throw std::runtime_error("cannot write signer.pem");
    }

    // Locks and unlocks the Costing component, so saving and loading must use the same `Secrets`
    // object.
    client::Key key;
    SharedPtr<crypto::IPrivateKey> spPrivateKey;
    SharedPtr<crypto::IX509Certificate> spCertificate;
};

/// Both take effect when the design is saved.
void protectAndSign(IDesignSecurityService& security, IDesignPackage& design, const Secrets& secrets)
{
    const auto pCosting = own(design.findComponentByName(u"Costing", u"Confidential"));
    security.protectAsset(pCosting.get(), client::makeKeyProxy(secrets.key).data(), crypto::eAES256, crypto::eCBC);
    security.sign(security.createPackagePolicy(&design), secrets.spPrivateKey, secrets.spCertificate, core::W3CTime());
}

void validateAndUnlock(IDesignSecurityService& security, IDesignPackage& design, const Secrets& secrets)
{
    // Anyone can sign, so a valid signature means something only under a certificate that you trust.
    const auto pSignature = own(own(design.enumerateSignatures())->first());
    constexpr SignatureValidation kIntact{SignatureValidation::eValid, SignatureValidation::eCovered};
    // The null checks come before the uses that depend on them. Both parts of the result must
    // match `kIntact`, so a valid signature that does not cover the package is refused. The
    // certificate is compared in encoded form with the one in memory.
    if (!pSignature || pSignature->validate() != kIntact || !pSignature->certificate() ||
        pSignature->certificate()->encoded() != secrets.spCertificate->encoded())
        throw std::runtime_error("the design is not as it was signed");
    std::cout << "the signature is valid and covers the package\n";

    const auto pCosting = own(design.findComponentByName(u"Costing", u"Confidential"));
    security.unprotectAsset(pCosting.get(), client::makeKeyProxy(secrets.key).data(), IDesignSecurityService::eUnlock);
    const auto pQuote = own(own(pCosting->findResource(u"quote.txt"))->createDataReader());
    if (!pQuote->open())
        throw std::runtime_error("cannot read the quote");
    // No line break is added, because the quote's text ends with its own.
    std::cout << "unlocked " << pCosting->name() << ": " << core::io::readToEnd(*pQuote);
}

void createAndSave(const std::string& zPath, const Secrets& secrets)
{
    // The broker holds the services that do the work, and must outlive its packages.
    const auto pBroker = client::createDesignBroker();
    // Declared after the broker, so it is destroyed before it, on an exception as well.
    // `loadAndPrint` relies on the same order.
    const auto pDesign = client::createDesign(*pBroker);
    build(*pDesign);
    protectAndSign(*pBroker->requestSecurityService(), *pDesign, secrets);
    client::saveDesign(*pDesign, zPath);
    std::cout << "saved " << zPath << '\n';
}

void loadAndPrint(const std::string& zPath, const Secrets& secrets)
{
    // A new broker and a load from disk mean that only the file and the secrets carry over from
    // `createAndSave`.
    const auto pBroker = client::createDesignBroker();
    const auto pDesign = client::loadDesign(*pBroker, zPath);
    // Comes before printing, so a design that fails the check throws before any of its contents
    // are listed.
    validateAndUnlock(*pBroker->requestSecurityService(), *pDesign, secrets);
    print(*pDesign);
}

} // namespace

int main(int argc, char** argv)
{
    // An empty DIR counts as a missing one; joined with a file name it would silently mean the
    // current directory.
    if (argc != 2 || *argv[1] == '\0') {
        std::cerr << "usage: design_tour DIR\n";
        return 2;
    }

    try {
        const std::filesystem::path directory = argv[1];
        // A directory that already exists is no error, so the program can be run again on the same
        // one.
        std::filesystem::create_directories(directory);
        const Secrets secrets(directory);
        createAndSave(directory / "design.zel", secrets);
        loadAndPrint(directory / "design.zel", secrets);
    } catch (const std::exception& failure) {
        // Failures end with 1 and wrong usage with 2; reaching the end of `main` returns 0.
        std::cerr << "design_tour: " << failure.what() << '\n';
        return 1;
    }
}
