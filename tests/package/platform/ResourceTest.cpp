/*
 * Checks what happens to the bytes and settings of resources when they are written, edited,
 * streamed, compressed, recreated or removed. Most tests build a package, save it and load it
 * again, because an edit counts only if it survives the file. Others provoke a refusal and check
 * both the report and that the stored content is as it was. Interop resources, which keep child
 * objects in a store of their own, and values linked to a part are covered too.
 */
#include "PlatformFixture.h"
#include "support/Bytes.h"

#include <veltrix/data/type/gfx/v1/SceneObjects.h>
#include <veltrix/package/framework/Bindings.h>
#include <veltrix/package/infrastructure/DeflateCompressor.h>

namespace zel::test {
namespace {

using data::framework::ValueBinding;
using data::type::gfx::v1::ICamera;
using data::type::gfx::v1::IMaterial;
using platform::infrastructure::DeflateCompressor;
using enum Reports::teKind;
using ICompressor = IResource::ICompressor;
using PlatformResource = PlatformFixture;

// Returns the encoder held by this view of the resource as a compressor. The result of encoder()
// is not checked, so callers rely on there being one.
SharedPtr<ICompressor> compressorOf(IResource& resource)
{
    SharedPtr<IResource::IEncoder> spEncoder;
    resource.encoder(spEncoder, u"compressor");
    return dynamicCast<ICompressor>(spEncoder);
}

TEST(Compressor, NamesItsModesAndNoOthers)
{
    DeflateCompressor compressor;
    WideString zName;
    EXPECT_TRUE(compressor.mode(&zName) == ICompressor::eFastest && zName == u"fastest" && compressor.defaults());

    compressor.mode(ICompressor::eMax);
    EXPECT_TRUE(compressor.mode(&zName) == ICompressor::eMax && zName == u"max" && !compressor.defaults());

    // A value outside the enumeration is accepted but has no name: the "max" left in zName from
    // before must be replaced by an empty string. The options then have all 64 bits set.
    compressor.mode(static_cast<ICompressor::teMode>(~0U));
    compressor.mode(&zName);
    EXPECT_TRUE(zName.isEmpty());
    EXPECT_EQ(compressor.options(), ~std::uint64_t{0});
}

TEST_F(PlatformResource, StoredBytesCanBeReplacedAndEditedInPlace)
{
    const std::string zNoise = noise(100'000);
    for (const char* zTag : {"replaced", "edited", "untouched"})
        addResource(*spPackage, zTag, zTag, zNoise);
    ASSERT_TRUE(reload());

    write(*resourceOf(*spPackage, u"replaced"), "new");
    SharedPtr<IDataStream> spStream;
    ASSERT_TRUE(resourceOf(*spPackage, u"edited")->stream(spStream) && spStream->open());
    // Writing two bytes at offset 2 moves the write position to 4, and truncate() cuts the 100,000
    // bytes there. What remains is the first two old bytes and "xy".
    spStream->seekWrite(2, eFromStart);
    ASSERT_TRUE(spStream->writeAll("xy", 2) && spStream->truncate() && spStream->close());
    SharedPtr<IDataWriter> spNeverOpened;
    // Asking for a writer must not empty the resource. Only opening it may, so the update below
    // has to keep the stored bytes.
    ASSERT_TRUE(resourceOf(*spPackage, u"untouched")->writer(spNeverOpened));

    ASSERT_TRUE(spPackage->update() && load());
    EXPECT_EQ(bytesOf(*spPackage, u"replaced"), "new");
    EXPECT_EQ(bytesOf(*spPackage, u"edited"), zNoise.substr(0, 2) + "xy");
    EXPECT_TRUE(bytesOf(*spPackage, u"untouched") == zNoise);
}

TEST_F(PlatformResource, ReadsTheSameThroughAnyCache)
{
    platform::CacheSettings caching;
    // Switches the secondary cache off, so that the lengths tried below are not hidden behind
    // another cache.
    caching.secondaryReadStreamCacheLength(0);
    start({0, Semantics::eNoLock, caching, 0});
    SharedPtr<IAsset> spAsset = addAsset(*spPackage, u"a");
    const SharedPtr<IResource> spResource = addResource(*spAsset, u"r", u"r.txt", "0123456789");

    SharedPtr<IDataReadStream> spStream;
    // Tries no cache, one smaller than the ten bytes of content and the default one. Six back from
    // the end of ten is position 4, so "456789" must remain each time.
    for (const std::uint64_t nLength : {std::uint64_t{0}, std::uint64_t{3}, IResource::kDefaultCacheLength}) {
        ASSERT_TRUE(spResource->readStream(spStream, nLength) && spStream->open());
        EXPECT_EQ(spStream->seek(-6, eFromEnd), 4);
        EXPECT_EQ(core::io::readToEnd(*spStream), "456789");
    }

    // Holding the resource does not keep its asset alive. The call without a cache length is then
    // refused, while the one below that passes a length still gets a stream.
    spAsset.reset();
    EXPECT_FALSE(spResource->readStream(spStream));
    EXPECT_TRUE(reports.has(eError, "Cannot perform operation on resource orphaned from deleted asset!"));

    // A stream that is open outlasts everything else.
    ASSERT_TRUE(spResource->readStream(spStream, 0) && spStream->open());
    spPackage.reset();
    spBroker.reset();
    EXPECT_EQ(core::io::readToEnd(*spStream), "0123456789");
}

TEST_F(PlatformResource, WithoutATypeIsAnOctetStream)
{
    SharedPtr<IDataResource> spResource;
    // The empty type is replaced by the octet-stream type, which must show up both on the part and
    // in the resource's metadata. The first of the two flags asks for an interop store; it is
    // false, so interop() has to be null.
    ASSERT_TRUE(spPackage->createResource(spResource, u"r", u"r.bin", {}, {}, false, true));
    EXPECT_TRUE(reports.has(eInformation, "No resource type provided - using application/octet-stream"));
    EXPECT_EQ(root().part(u"/r.bin")->contentType(), u"application/octet-stream");
    EXPECT_EQ(getString(containerOf(*spResource), u"type"), u"application/octet-stream");
    EXPECT_FALSE(spResource->interop());

    SharedPtr<IDataWriter> spWriter;
    // Removes the part as well. The resource object still held by the test stays valid, but has
    // nothing left to write to and must say so instead of failing badly.
    ASSERT_TRUE(spPackage->removeResource(u"r"));
    EXPECT_FALSE(spResource->writer(spWriter));
    EXPECT_TRUE(reports.has(eWarning, "No part exists for this resource - cannot provide writer"));
}

TEST_F(PlatformResource, PartWithoutADataSourceGivesNoStreams)
{
    // The part is made directly on the root, without a source of data, and the resource below
    // takes it up by its name "bare".
    root().createPart(u"bare", u"text/plain");
    SharedPtr<IDataResource> spResource;
    SharedPtr<IDataReader> spReader;
    SharedPtr<IDataWriter> spWriter;
    SharedPtr<IDataStream> spStream;
    ASSERT_TRUE(spPackage->createResource(spResource, u"r", u"bare", u"text/plain", {}));
    // All three requests are made, since each has to return false for the next to run. That is why
    // three different errors are expected.
    EXPECT_FALSE(spResource->reader(spReader) || spResource->writer(spWriter) || spResource->stream(spStream));
    for (const char* zText : {"Failed to create resource reader", "Failed to create resource writer",
                              "Failed to acquire read-write access for stream"})
        EXPECT_TRUE(reports.has(eError, zText));
}

TEST_F(PlatformResource, EncoderStartsFromThePartsModeAndKeepsIt)
{
    SharedPtr<IResource> spResource = addResource(*spPackage, u"r", u"r.txt", "bytes");
    // A second view of the same resource, taken before the mode is changed. It is released last,
    // and the default mode it still holds must not overwrite the one set through the other view.
    SharedPtr<IResource> spOlderView = resourceOf(*spPackage, u"r");
    EXPECT_TRUE(compressorOf(*spOlderView)->defaults());
    compressorOf(*spResource)->mode(ICompressor::eMax);
    spResource.reset();
    spOlderView.reset();

    // The first round saves the mode that was set here. The second saves a package in which nobody
    // set it, so the mode has to come from the file and be written again.
    for (int nRound = 0; nRound < 2; ++nRound) {
        ASSERT_TRUE(reload());
        EXPECT_EQ(compressorOf(*resourceOf(*spPackage, u"r"))->mode(), ICompressor::eMax);
    }

    spResource = resourceOf(*spPackage, u"r");
    EXPECT_FALSE(spResource->encoder(u"cipher", makeShared<DeflateCompressor>()));
    EXPECT_TRUE(reports.has(eWarning, "Encoder not supported"));
    // The new compressor is in its default mode. With commit() that mode reaches the part and
    // takes the place of the maximum kept until now.
    ASSERT_TRUE(spResource->encoder(u"compressor", makeShared<DeflateCompressor>()));
    spResource->commit();
    EXPECT_EQ(root().part(u"/r.txt")->compressionMode(), 1U);
}

TEST_F(PlatformResource, InteropContentKeepsItsChildrenInItsOwnPart)
{
    for (const char* zType : {"application/xml", "application/binary"}) {
        start();
        {
            // The inner scope releases the asset and the resource before reload() saves and
            // replaces the package.
            const SharedPtr<IAsset> spAsset = addAsset(*spPackage, u"a");
            SharedPtr<IDataResource> spResource;
            ASSERT_TRUE(spAsset->createResource(spResource, u"r", u"r.data", zType, {}, true));
            setString(containerOf(*spResource->child<ICamera>(u"view")), u"fullname", u"from above");
        }
        ASSERT_TRUE(reload());

        const SharedPtr<IAsset> spAsset = subAsset(*spPackage, u"a");
        const SharedPtr<IResource> spResource = resourceOf(*spAsset, u"r");
        // Both types keep the same children, but only the XML type stores them as text with an XML
        // declaration. The binary one must not begin with it.
        EXPECT_EQ(bytesOf(*spAsset, u"r").starts_with("<?xml"), zType == std::string("application/xml"));
        // The child lives in the store inside the resource's part, so the resource's own container
        // in the package metadata stays empty and the child is reached through interop().
        EXPECT_TRUE(containerOf(*spResource)->isEmpty());
        EXPECT_EQ(getString(spResource->interop()->child(u"view"), u"fullname"), u"from above");
        std::uint64_t nInCore = 0;
        EXPECT_TRUE(data::framework::getValue(containerOf(*spResource), u"incore", nInCore) && nInCore > 0);

        // The tag exists but holds a camera, so removing it as a material is refused and leaves it
        // there. The next call, with the right type, removes it, and the one after finds nothing.
        EXPECT_FALSE(spResource->remove(IMaterial::_kID, u"view"));
        EXPECT_TRUE(reports.has(eError, "Internal metadata error - schema validation failed"));
        EXPECT_TRUE(spResource->remove(ICamera::_kID, u"view"));
        EXPECT_FALSE(spResource->remove(ICamera::_kID, u"view"));
        EXPECT_TRUE(reports.has(eError, "Internal metadata error - failed to find container"));
    }
}

TEST_F(PlatformResource, InteropBytesFromTheWriterAreNotReplacedByAnEmptyStore)
{
    SharedPtr<IDataResource> spResource;
    ASSERT_TRUE(spPackage->createResource(spResource, u"r", u"r.xml", u"application/xml", {}, true));
    // The bytes go straight to the part, while the interop store has no children. Saving must not
    // write that empty store over them.
    write(*spResource, "<mine/>");
    ASSERT_TRUE(spPackage->save(spLocator));
    EXPECT_EQ(bytesOf(*spPackage, u"r"), "<mine/>");
}

TEST_F(PlatformResource, FailedRecreationLeavesTheResourceAsItWas)
{
    addResource(*spPackage, u"r", u"r.txt", "no store");
    SharedPtr<IDataResource> spResource;
    // The last argument asks for an interop store, but the part holds plain text from which none
    // can be recovered. The call has to fail without touching these bytes.
    EXPECT_FALSE(spPackage->createResource(spResource, u"r", u"r.txt", u"text/plain", {}, true));
    EXPECT_TRUE(reports.has(eError, "cannot recover datastore for interop content resource"));
    EXPECT_EQ(bytesOf(*spPackage, u"r"), "no store");
}

TEST_F(PlatformResource, ReadingALinkedValueLeavesItsPartAsStored)
{
    // Makes a new binding for each use, with the URI resolver of the current package. After the
    // reload an older binding would belong to the package that is gone.
    const auto bindingOf = [&](const SharedPtr<data::IPrimitive>& spValue) {
        return std::make_unique<ValueBinding>(*spValue, spPackage->typeInfo()->driver()->uriResolver());
    };
    const auto spNotes = containerOf(*spPackage)->createPrimitive(u"notes", data::metadata::eString);
    spNotes->link(u"notes.bin");
    // The value is a link, so the six characters go to the part "notes.bin" and not into the
    // metadata.
    ASSERT_TRUE(bindingOf(spNotes)->write(u"linked", 0, 6));
    ASSERT_TRUE(reload());

    EXPECT_EQ(bindingOf(data::framework::findPrimitive(containerOf(*spPackage), u"notes"))->text(), u"linked");
    // Reading through the link has to leave the part unmodified, or merely looking at a value
    // would cause the part to be written again.
    EXPECT_FALSE(root().part(u"/notes.bin")->isModified());
}

TEST_F(PlatformResource, ATakenTagKeepsItsResource)
{
    addResource(*spPackage, u"r", u"old.txt", "old bytes");
    SharedPtr<IDataResource> spResource;
    // The tag belongs to "old.txt", so asking for another name is refused before a part for
    // "new.txt" is created. Otherwise the package would keep a part that no resource refers to.
    EXPECT_FALSE(spPackage->createResource(spResource, u"r", u"new.txt", u"text/plain", {}));
    EXPECT_TRUE(reports.has(eError, "Cannot create resource -- the tag already holds the resource \"old.txt\""));
    EXPECT_FALSE(root().part(u"/new.txt"));
    ASSERT_TRUE(reload());
    EXPECT_EQ(bytesOf(*spPackage, u"r"), "old bytes");

    // Under its own name the resource opens again, and goes with its part.
    ASSERT_TRUE(spPackage->createResource(spResource, u"r", u"old.txt", u"text/plain", {}));
    ASSERT_TRUE(spPackage->removeResource(u"r"));
    EXPECT_FALSE(root().part(u"/old.txt") || root().part(u"/new.txt"));
}

} // namespace
} // namespace zel::test
