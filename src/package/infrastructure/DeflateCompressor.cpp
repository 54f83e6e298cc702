/*
 * Reports the type, name and mode of the deflate compressor.
 */
#include "package/Names.h"

#include <veltrix/package/infrastructure/DeflateCompressor.h>

namespace veltrix::platform::package::infrastructure {

WideString DeflateCompressor::type() const
{
    return names::kzCompressor;
}

WideString DeflateCompressor::name() const
{
    return names::kzDeflate;
}

DeflateCompressor::teMode DeflateCompressor::mode(WideString* pName) const
{
    // A caller that wants no text passes null. A mode beyond the end of `kzModes` gives an empty
    // text.
    if (pName)
        *pName = _eMode < std::size(kzModes) ? kzModes[_eMode] : u"";
    return _eMode;
}

} // namespace veltrix::platform::package::infrastructure
