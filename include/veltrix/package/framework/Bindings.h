#pragma once

#include <veltrix/core/Noncopyable.h>
#include <veltrix/data/metadata/IPrimitive.h>
#include <veltrix/data/metadata/ISchemaLocator.h>
#include <veltrix/data/metadata/IURIResolver.h>

#include <functional>

namespace veltrix::platform::data::framework {

/// Moves a primitive's elements, whether they lie in the store or in the resource that the primitive links to.
///
/// Binding a linked value creates a missing resource. Its stream is open only during a call, so other bindings and a
/// save can have it in between; a call that cannot open it fails. Only a change makes the resource editable: what is
/// only bound or read is saved as it was stored. The primitive and the resolver must outlive the
/// binding, which serves one thread at a time.
class ZEL_API ValueBinding : core::Noncopyable {
public:
    ValueBinding(IPrimitive& primitive, IURIResolver* pResolver);

    std::uint64_t count() const;

    /// Whether the bytes make whole elements, as those of a linked resource that was cut may not.
    bool isWhole() const;

    bool read(void* pBuffer, std::uint64_t nFirst, std::uint64_t nCount) const;

    /// Grows the value when the elements reach past the end.
    bool write(const void* pBuffer, std::uint64_t nFirst, std::uint64_t nCount);

    /// A linked value loses its content: all its elements are zero afterwards.
    bool resize(std::uint64_t nCount);

    /// The value as UTF-16 up to its first NUL; empty on failure.
    WideString text() const;

private:
    /// Of a linked value; 0 when the resource cannot be read.
    std::uint64_t _linkedBytes() const;
    SharedPtr<IDataStream> _resolveStream() const;
    SharedPtr<IDataReadStream> _resolveReader() const;
    bool _readLinked(const std::function<bool(IDataReadStream&)>& work) const;
    bool _writeLinked(const std::function<bool(IDataStream&)>& work);

    IPrimitive& _primitive;
    IURIResolver* _pResolver;
    WideString _zLink;
    std::uint32_t _nElementSize;
};

/// A `ValueBinding` that sees a primitive of bytes as records of the format it names. While the locator knows no such
/// format the array has no elements and cannot be changed. The locator must outlive the binding.
class ZEL_API ArrayBinding : core::Noncopyable {
public:
    ArrayBinding(IPrimitive& primitive, const ISchemaLocator* pLocator, IURIResolver* pResolver);

    /// Records the format on the primitive. False when it is unknown, or has no fields.
    bool format(const WideString& zName);

    /// In bytes; 0 without a format.
    std::uint32_t elementSize() const { return _nElementSize; }
    std::uint64_t count() const;

    /// Whether the bytes make whole records of the format; false without one.
    bool isWhole() const;

    /// A null buffer and a count of 0 fail.
    /// @{
    bool read(void* pBuffer, std::uint32_t nFirst, std::uint32_t nCount) const;
    bool write(const void* pBuffer, std::uint32_t nFirst, std::uint32_t nCount);
    /// @}

    bool resize(std::uint32_t nCount);

private:
    SharedPtr<ISchemaType> _useFormat(const WideString& zName);
    std::uint64_t _bytes(std::uint32_t nElements) const { return std::uint64_t{nElements} * _nElementSize; }

    IPrimitive& _primitive;
    const ISchemaLocator* _pLocator;
    ValueBinding _value;
    std::uint32_t _nElementSize = 0;
};

} // namespace veltrix::platform::data::framework
