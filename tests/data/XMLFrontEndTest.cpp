/*
 * Checks the XML form of a data store in both directions. Some tests fill the fixture's spStore,
 * write it with toXML, read the text back with fromXML and compare the text or the raw bytes of
 * the values. Others parse hand-written content that document() wraps first, either to see
 * defaults filled in or to see bad input refused. Failures must show in the result of parse or
 * serialize.
 */
#include "data/StoreFixture.h"
#include "support/Bytes.h"
#include "support/Reports.h"

#include <limits>

namespace veltrix::platform::data::test {
namespace {

using namespace std::string_literals;
using zel::test::Reports;
using XMLFrontEnd = StoreFixture;

// Supplies the unnamed container that the tests look up with an empty name, so zContent holds just
// that container's children.
std::string document(const std::string& zContent)
{
    return R"(<store xmlns="http://schemas.veltrix.example/data/store-1.0"><container name="">)" + zContent +
           "</container></store>";
}

// The length comes from the sequence, so zero bytes survive and the form of the argument matters:
// u"" is an array of one char16_t and gives two zero bytes, while u"unterminated"s gives 24 bytes
// without a terminator.
template <class Sequence>
std::string bytesOf(const Sequence& values)
{
    return {reinterpret_cast<const char*>(std::data(values)), std::size(values) * sizeof(*std::data(values))};
}

TEST_F(XMLFrontEnd, WritesTheDocumentedForm)
{
    const auto spCircle = spTop->createChild(IContainer::eObject, u"wheel", type(u"shapes.circle").get());
    spCircle->text(u"en-us", u"Front & left");
    // Five elements are the four characters and the terminating zero. The zero does not show in
    // the text attribute, but the newline has to become _x000A_.
    spCircle->createPrimitive(u"maker", eString)->write(u"Zoë\n", 0, 5);
    const auto spPoints = spCircle->createTable(u"channels")->createPrimitive(u"points", eProperty);
    spPoints->format(u"formats.point");
    spPoints->write("abc", 0, 3);
    spCircle->createPrimitive(u"faces", eUInt32)->link(u"faces.bin");
    spTop->createChild(IContainer::eGroup, u"parts")->createChild(IContainer::eLink, u"hub");

    const std::string zDocument = toXML(spStore);
    // The comparison starts at the store element, so what precedes it is not pinned here. The test
    // never creates scale and radius; they come with the type shapes.circle.
    EXPECT_EQ(zDocument.substr(zDocument.find("<store")),
              R"(<store xmlns="http://schemas.veltrix.example/data/store-1.0">
  <container name="">
    <container name="wheel" type="shapes.circle">
      <description locale="en-us" text="Front &amp; left"/>
      <value name="scale" type="double">1</value>
      <value name="radius" type="scalar"/>
      <value name="maker" type="string" text="Zoë_x000A_"/>
      <table name="channels">
        <value name="points" type="records" format="formats.point" encoding="base64">YWJj</value>
      </table>
      <value name="faces" type="uint32" link="faces.bin"/>
    </container>
    <group name="parts">
      <link name="hub"/>
    </group>
  </container>
</store>)");

    const auto spParsed = fromXML(zDocument);
    EXPECT_FALSE(spParsed->hasChanges());
    EXPECT_EQ(toXML(spParsed), zDocument);
}

TEST_F(XMLFrontEnd, EveryValueAndNameComesBackExactly)
{
    using Limits = std::numeric_limits<double>;
    // The s suffix keeps the embedded zero. The rest is markup, control characters, lone
    // surrogates, a valid pair, and a literal _x0041_ that must come back as those seven
    // characters and not as the letter A.
    const std::u16string zAwkward = u" <a b=\"&'\"> _x0041_ _x\t\r\n\0\xFFFF \xD800 \xDC00 \U0001F600 "s;
    std::vector<std::pair<metadata::teValueType, std::string>> cases{
        {eString, ""},
        {eString, bytesOf(u"")},
        {eString, bytesOf(zAwkward + u'\0')},
        {eURI, bytesOf(u"unterminated"s)},
        {eDouble, bytesOf(std::array{0.1, -0.0, Limits::denorm_min(), Limits::lowest(), -Limits::infinity()})},
        {eDouble, bytesOf(std::array{std::uint64_t{0xFFF0'0000'0000'0123}})},
        {eScalar, bytesOf(std::array{0.1f, std::numeric_limits<float>::denorm_min()})},
        {eInt64, bytesOf(std::array{std::numeric_limits<std::int64_t>::min()})},
        {eProperty, zel::test::noise(200'000)}};
    // 1152 bytes are a whole number of elements of every type.
    for (unsigned nCode = eBinary; nCode <= eProperty; ++nCode)
        cases.emplace_back(static_cast<metadata::teValueType>(nCode), zel::test::noise(1152, nCode));

    // The number follows the embedded zero, so names cut short at that zero would all be the same.
    const auto nameOf = [&](std::size_t nCase) { return WideString(zAwkward) + std::to_string(nCase); };
    for (std::size_t nCase = 0; nCase < cases.size(); ++nCase) {
        const auto spValue = spTop->createPrimitive(nameOf(nCase), cases[nCase].first);
        // write counts elements, not bytes. The first case has none, and writing zero elements
        // must still succeed.
        ASSERT_TRUE(spValue->write(cases[nCase].second.data(), 0, cases[nCase].second.size() / spValue->elementSize()));
    }

    for (const auto& spCopy : {fromXML(toXML(spStore)), throughImage(*spStore)}) {
        ASSERT_TRUE(spCopy);
        for (std::size_t nCase = 0; nCase < cases.size(); ++nCase) {
            const auto spValue = IPrimitive::to(IContainerFrontEnd::find(spCopy, u"")->property(nameOf(nCase)));
            ASSERT_TRUE(spValue) << nCase;
            std::string zBytes(spValue->size(), '\0');
            spValue->read(zBytes.data(), 0, spValue->count());
            // Compared as bytes because == on doubles would take -0.0 for 0.0 and would never
            // match a NaN.
            EXPECT_TRUE(spValue->valueType() == cases[nCase].first && zBytes == cases[nCase].second) << nCase;
        }
    }
}

TEST_F(XMLFrontEnd, MissingFieldsGetTheirDefaults)
{
    // Leaves out scale, which must then read as the type's 1, and puts spaces round the 2, which a
    // numeric value has to tolerate.
    const auto spParsed = fromXML(document(R"(<container name="c" type="shapes.circle">
        <value name="radius" type="scalar"> 2 </value></container>)"));
    const auto spCircle = IContainerFrontEnd::find(spParsed, u"")->child(u"c");
    double nScale = 0;
    float nRadius = 0;
    IPrimitive::to(spCircle->property(u"scale"))->read(&nScale, 0, 1);
    IPrimitive::to(spCircle->property(u"radius"))->read(&nRadius, 0, 1);
    EXPECT_EQ(nScale, 1);
    EXPECT_EQ(nRadius, 2);
}

TEST_F(XMLFrontEnd, AMalformedDocumentIsReportedAndLeavesNothing)
{
    std::string zDeep;
    // Each pass adds one level, and the unnamed container adds another, so the result is one level
    // deeper than kMaxDepth groups alone.
    for (unsigned i = 0; i < IContainer::kMaxDepth; ++i)
        zDeep = "<group name='g'>" + zDeep + "</group>";

    // Each document has its own reason to be refused. For example, 256 is one more than a uint8
    // holds, a group and a link may not share a name, and YWJj is valid base64 but not allowed for
    // a string.
    for (const std::string& zDocument : {
             "plain text"s,
             "<store/>"s,
             document("<group name='open'>"),
             document("<stranger name='a'/>"),
             document("stray"),
             document("<group/>"),
             document("<group name='a'/><link name='a'/>"),
             document("<table name='t'><group name='a'/></table>"),
             document("<value name='v' type='bool'><value name='w' type='bool'/></value>"),
             document("<value name='v' type='complex'/>"),
             document("<value name='v' type='uint8'>256</value>"),
             document("<value name='v' type='uint32'>-1</value>"),
             document("<value name='v' type='double'>1,5</value>"),
             document("<value name='v' type='vec3'>1 2</value>"),
             document("<value name='v' type='uint16' text='a'/>"),
             document("<value name='v' type='string'>bare</value>"),
             document("<value name='v' type='binary' encoding='hex'/>"),
             document("<value name='v' type='binary' encoding='base64'>Y!</value>"),
             document("<value name='v' type='string' encoding='base64'>YWJj</value>"),
             document(zDeep),
         }) {
        SCOPED_TRACE(zDocument);
        const Reports reports;
        const auto spParsed = IDataStore::make();
        core::io::FixedBufferDataReadStream reader(zDocument);
        EXPECT_FALSE(IXMLFrontEnd::parse(spParsed, reader, pLocator.get()));
        EXPECT_TRUE(reports.has(Reports::eError, "Cannot read the data store from XML"));
        // Holds even where the unnamed container was well formed before the fault, so a failed
        // parse may not keep what it had read so far.
        EXPECT_EQ(spParsed->recordCount(), 0u);
    }
}

TEST_F(XMLFrontEnd, AWriterThatFailsIsAFailure)
{
    struct FullDisk : core::io::DynamicBufferDataWriteStream {
        std::size_t write(const void*, std::size_t) override { return 0; }
    } fullDisk;
    // Accepts all the data and fails only on close, so serialize must take the result of close
    // into account too.
    struct LateFailure : core::io::DynamicBufferDataWriteStream {
        bool close() override { return false; }
    } lateFailure;

    EXPECT_FALSE(IXMLFrontEnd::serialize(spStore, fullDisk));
    EXPECT_FALSE(IXMLFrontEnd::serialize(spStore, lateFailure));
}

} // namespace
} // namespace veltrix::platform::data::test
