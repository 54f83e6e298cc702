#pragma once

#include <veltrix/data/metadata/ValueType.h>
#include <veltrix/package/framework/Factory.h>
#include <veltrix/package/framework/SchemaDriver.h>

#include <memory>
#include <span>
#include <string_view>

namespace veltrix::platform::data::framework {

/// One field of a schema type. A matrix starts as the identity.
struct FieldRow {
    std::u16string_view zName{};
    metadata::teValueType eType = metadata::eBinary;

    /// How many zero elements it starts with.
    std::uint32_t nCount = 0;
    std::u16string_view zDefaultText{};

    /// The nested table that holds it, if any.
    std::u16string_view zTable{};
};

/// Fields that the graphics types of both drivers share.
/// @{
constexpr FieldRow kFullName{u"fullname", metadata::eString};
constexpr FieldRow kBoundingBox{u"bbox", metadata::eDouble, 6};
constexpr FieldRow kIsManifold{u"is manifold", metadata::eBool};
/// @}

/// The factory of a schema type, and the type id it is registered under.
struct Registration {
    std::uint32_t nTypeID = 0;
    std::unique_ptr<IFactory> (*pMake)(const ISchemaLocator* pLocator, const WideString& zName) = nullptr;
};

template <class Impl, class I, std::uint32_t nMinor = 0>
constexpr Registration factoryOf(std::uint32_t nTypeID = I::_kID)
{
    return {nTypeID, [](const ISchemaLocator* pLocator, const WideString& zName) -> std::unique_ptr<IFactory> {
                return std::make_unique<Factory<Impl, I, 1, nMinor>>(pLocator, zName);
            }};
}

/// One schema type. A type that only serves as a base has no registration.
struct TypeRow {
    std::u16string_view zName;
    Registration registration;

    /// Up to the first without a name.
    FieldRow fields[9]{};

    /// The type of an earlier row whose fields come first.
    std::u16string_view zBase{};

    /// The type of any row that containers of this one may also be viewed as.
    std::u16string_view zView{};
};

/// Declares the types in the driver's schema store, and then registers their factories.
void declareSchema(SchemaDriver& driver, std::span<const TypeRow> types);

} // namespace veltrix::platform::data::framework
