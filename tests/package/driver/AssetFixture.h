/*
 * Gives the tests of typed objects their shared helpers and a fixture that runs one test body on
 * two back ends. A typed object keeps its values in a container behind its type information, so
 * the helpers go from the object to that container. The fixture makes its asset while it is being
 * constructed, and tests then reach the driver, the schema locator and the resolver through that
 * asset.
 */
#pragma once

#include "support/DesignFixture.h"

#include <veltrix/data/structure/IContainerFrontEnd.h>
#include <veltrix/data/type/gfx/v1/IMesh.h>
#include <veltrix/data/type/gfx/v1/IScene.h>
#include <veltrix/package/IPackage.h>
#include <veltrix/package/driver/IDriverFrontEnd.h>
#include <veltrix/package/framework/Properties.h>
#include <zel/client/PlatformBroker.h>

#include <array>
#include <vector>

namespace zel::test {

namespace data = veltrix::platform::data;

using namespace data::framework;
using namespace data::type::asset::v1;
using namespace data::type::gfx::v1;
using namespace data::type::xref::v1;
using data::IContainer;
using data::IType;
using data::ITypeEnum;
using veltrix::platform::package::driver::IDriverFrontEnd;
using enum data::metadata::teValueType;

using Points = std::vector<std::array<float, 3>>;

// The object must not be null, since the pointer is followed without a check.
template <class I>
IContainer* fieldsOf(const SharedPtr<I>& spObject)
{
    return spObject->typeInfo()->container();
}

/// The names of the objects that are left, each followed by a space.
inline std::string namesOf(ITypeEnum& objects)
{
    // The walk moves the enumeration itself forward, so a second call on the same one finds
    // nothing left and answers an empty string.
    std::string zNames;
    for (SharedPtr<IType> spObject; objects.current(spObject); objects.next())
        zNames += fieldsOf(spObject)->name().utf8() + ' ';
    return zNames;
}

/// Declares the format of `Points`, unless the locator has it, and answers its name.
inline WideString declarePoint(data::ISchemaLocator& locator)
{
    // A null table means that the name is taken, so a repeated call skips the declaration. One
    // point is three scalars, matching the three floats of an element of `Points`.
    if (const auto spPoint = data::IContainerFrontEnd::toplevel(locator.dataStore(), u"formats")->createTable(u"point"))
        spPoint->createPrimitive(u"xyz", eScalar)->resize(3);
    return u"formats.point";
}

inline Points read(IRenderingMesh::Channel& channel, std::uint32_t nFirst = 0, std::uint32_t nCount = 0)
{
    // The channel answers a number of bytes: 36 bytes divided by 12 for each point make 3 points.
    // A count of 0 asks for the whole channel.
    const std::size_t nPoints = channel.read(nFirst, nCount) / sizeof(Points::value_type);
    const auto* pPoints = static_cast<const Points::value_type*>(channel.data());
    return Points(pPoints, pPoints + nPoints);
}

/// Runs a test on the asset of a design component, and again on a platform package.
class EitherDriver : public DesignFixture, public testing::WithParamInterface<bool> {
public:
    static auto both() { return testing::Bool(); }
    static std::string nameOf(const testing::TestParamInfo<bool>& run) { return run.param ? "Platform" : "Design"; }

protected:
    static bool isPlatform() { return GetParam(); }
    // Goes through `spAsset`, so a test that has reset the asset cannot call this any more.
    data::IDriver& driver() const { return *spAsset->typeInfo()->driver(); }

    /// An open reader, which keeps writers away from the resource.
    SharedPtr<IDataReader> openReader(const WideString& zName) const
    {
        SharedPtr<IDataReader> spReader;
        EXPECT_TRUE(driver().uriResolver()->read(spReader, fieldsOf(spAsset)->dataStore().get(), zName) &&
                    spReader->open());
        return spReader;
    }

    // Runs after the base fixture is constructed, which the design case needs for
    // `addComponent()`. The test parameter can already be read at that time.
    SharedPtr<IAsset> spAsset = _makeAsset();

private:
    SharedPtr<IAsset> _makeAsset()
    {
        if (!isPlatform())
            return IDriverFrontEnd::GetAsset(addComponent().get());
        // The package is itself the asset here, and the fixture keeps no other pointer to it.
        // Resetting `spAsset` therefore gives up the fixture's hold on the platform package.
        SharedPtr<client::platform::IPackage> spPackage;
        makeShared<client::PlatformBroker>()->open(spPackage, {});
        return spPackage;
    }
};

} // namespace zel::test
