/*
 * Gives each test an empty store with a top container, and a separate store that holds the schema.
 * Types are created as tables under "shapes" and then looked up by their full name through the
 * locator. The helpers carry a store through XML or through a saved image into a new one, so that
 * tests can compare both sides.
 */
#pragma once

#include <veltrix/core/io/DynamicBufferDataWriteStream.h>
#include <veltrix/core/io/FixedBufferDataReadStream.h>
#include <veltrix/core/storage/datastore/IDataStore.h>
#include <veltrix/data/metadata/ISchemaLocator.h>
#include <veltrix/data/metadata/IXMLFrontEnd.h>
#include <veltrix/data/structure/IContainerFrontEnd.h>

#include <memory>

#include <gtest/gtest.h>

namespace veltrix::platform::data::test {

using enum metadata::teValueType;

/// An empty store, and a schema in which "shapes.circle" derives from "shapes.shape".
class StoreFixture : public testing::Test {
protected:
    StoreFixture()
    {
        const double nOne = 1;
        // Has to come before "circle", which looks this type up as its base. The 1 becomes the
        // value that children of the type start with.
        spShapes->createTable(u"shape")->createPrimitive(u"scale", eDouble)->write(&nOne, 0, 1);
        spShapes->createTable(u"circle", type(u"shapes.shape").get())->createPrimitive(u"radius", eScalar);
    }

    SharedPtr<ISchemaType> type(const WideString& zName) const { return pLocator->find(zName); }

    static std::string toXML(const SharedPtr<IDataStore>& spSource)
    {
        core::io::DynamicBufferDataWriteStream writer;
        EXPECT_TRUE(IXMLFrontEnd::serialize(spSource, writer));
        return std::string(writer.content());
    }

    /// Empty when the document is refused.
    SharedPtr<IDataStore> fromXML(std::string_view zDocument) const
    {
        SharedPtr<IDataStore> spParsed = IDataStore::make();
        core::io::FixedBufferDataReadStream reader(zDocument);
        // The locator goes along so that types named in the document can be looked up in the
        // schema.
        return IXMLFrontEnd::parse(spParsed, reader, pLocator.get()) ? spParsed : nullptr;
    }

    static SharedPtr<IDataStore> throughImage(IDataStore& source)
    {
        core::io::DynamicBufferDataWriteStream writer;
        EXPECT_TRUE(source.save(writer));
        SharedPtr<IDataStore> spLoaded = IDataStore::make();
        core::io::FixedBufferDataReadStream reader(writer.content());
        EXPECT_TRUE(spLoaded->load(reader));
        return spLoaded;
    }

    // Members are initialized in this order, and it matters: spShapes needs the locator and spTop
    // needs spStore. All exist before the constructor body adds the types.
    const std::unique_ptr<ISchemaLocator> pLocator{ISchemaLocator::make(IDataStore::make())};
    const SharedPtr<IContainer> spShapes = IContainerFrontEnd::toplevel(pLocator->dataStore(), u"shapes");
    // This and spTop are not const, so a test can drop them and see whether other handles keep the
    // store alive.
    SharedPtr<IDataStore> spStore = IDataStore::make();
    SharedPtr<IContainer> spTop = IContainerFrontEnd::toplevel(spStore, u"");
};

} // namespace veltrix::platform::data::test
