/*
 * Runs the bytes of a reader through a digest kernel and wraps the result as a Base64 value. The
 * data source overload opens a reader and passes it to the other one. Null stands for a source
 * without a reader or a failed kernel step.
 */
#include "logical/package/signature/infrastructure/EncodedValue.h"

#include <veltrix/core/io/DynamicBufferDataWriteStream.h>
#include <zel/logical/datasource/IDataSource.h>

namespace zel::logical::package::signature {

using core::crypto::IKernel;

namespace {

constexpr std::size_t knDigestBlock = 128;

} // namespace

SharedPtr<IDigestValue> digest(IDataReader& reader, IKernel& kernel)
{
    core::io::DynamicBufferDataWriteStream result;
    // Initialising here for each digest lets a caller use one kernel for many entities in turn.
    const bool bDigested = kernel.initialize(knDigestBlock) != IKernel::eFail && kernel.consume(reader) &&
                           kernel.finalize(&result) != IKernel::eFail;
    if (!contract::sideEffect(bDigested, "eStatus != IKernel::eFail"))
        return {};

    const auto spValue = makeShared<infrastructure::DigestValue>();
    spValue->setBytes(core::crypto::asBytes(result.content()));
    return spValue;
}

SharedPtr<IDigestValue> digest(datasource::IDataSource& source, IKernel& kernel)
{
    const SharedPtr<IDataReadStream> spReader = source.reader();
    return spReader ? digest(*spReader, kernel) : nullptr;
}

} // namespace zel::logical::package::signature
