#pragma once

#include <veltrix/data/metadata/IProperty.h>
#include <veltrix/data/metadata/ValueType.h>

#include <cstdint>

namespace veltrix::platform::data::metadata {

/// An array of elements of one value type. A new primitive has none; one value is smaller than 4 GiB.
class ZEL_DATA_API IPrimitive : public IProperty {
public:
    /// Null or empty when the property is no primitive.
    static IPrimitive* to(IProperty* pProperty);
    static SharedPtr<IPrimitive> to(const SharedPtr<IProperty>& spProperty);

    virtual teValueType valueType() const = 0;

    /// In bytes; never 0.
    virtual std::uint32_t elementSize() const = 0;
    virtual std::uint64_t count() const = 0;

    /// In bytes.
    virtual std::uint64_t size() const = 0;

    /// The name of the schema type that describes one record of the value, if any.
    virtual WideString format() const = 0;
    virtual bool format(const WideString& zSchemaType) = 0;

    /// The name of the resource that holds the value in place of the store, if any.
    /// The primitive only records it: the bindings of the data framework follow it.
    virtual WideString link() const = 0;
    virtual bool link(const WideString& zResource) = 0;

    /// False, with the buffer untouched, when the elements reach past the end.
    virtual bool read(void* pBuffer, std::uint64_t nFirst, std::uint64_t nCount) const = 0;

    /// Grows the value when the elements reach past the end.
    virtual bool write(const void* pBuffer, std::uint64_t nFirst, std::uint64_t nCount) = 0;

    /// Keeps the elements that remain; new ones are zero.
    virtual bool resize(std::uint64_t nCount) = 0;
};

} // namespace veltrix::platform::data::metadata
