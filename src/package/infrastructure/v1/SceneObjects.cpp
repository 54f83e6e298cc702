/*
 * Stores the type of a light as one byte in its container and maps a stored value above
 * kLastLightType back to 0.
 */
#include <veltrix/package/framework/Properties.h>
#include <veltrix/package/infrastructure/v1/SceneObjects.h>

namespace veltrix::platform::package::infrastructure::v1 {
namespace {

constexpr std::uint8_t kLastLightType = 5;

} // namespace

bool Light::type(std::uint32_t nType)
{
    return data::framework::setValue(container(), u"type", static_cast<std::uint8_t>(nType));
}

std::uint32_t Light::type() const
{
    std::uint8_t nType = 0;
    data::framework::getValue(container(), u"type", nType);
    // A stored 5 is returned unchanged, a stored 6 comes back as 0.
    return nType <= kLastLightType ? nType : 0;
}

} // namespace veltrix::platform::package::infrastructure::v1
