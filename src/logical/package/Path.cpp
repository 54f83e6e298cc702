/*
 * Splits absolute names at their last "/", returning views that last no longer than the text
 * passed in.
 */
#include "logical/package/Path.h"

namespace zel::logical::package::path {

std::u16string_view parent(std::u16string_view zPath)
{
    const std::size_t nSlash = zPath.rfind(u'/');
    if (nSlash == zPath.npos || zPath == kzRoot)
        return {};
    // "/a" gives the root and "/a/b" gives "/a"; cutting at 0 would leave "/a" an empty parent.
    return nSlash == 0 ? kzRoot : zPath.substr(0, nSlash);
}

std::u16string_view shortName(std::u16string_view zPath)
{
    const std::size_t nSlash = zPath.rfind(u'/');
    return nSlash == zPath.npos ? std::u16string_view() : zPath.substr(nSlash + 1);
}

void reportInvalid(const WideString& zName)
{
    report::error(WideString(u"Not a valid name for a part or folder: \"") + zName + u'"');
}

} // namespace zel::logical::package::path
