/*
 * Builds the paths of parts and folders and decides which names content may take beside an asset's
 * own two parts.
 */
#include "package/services/infrastructure/AssetFolder.h"

#include "package/Failure.h"
#include "package/Names.h"

#include <veltrix/core/string/StringAlgorithm.h>
#include <zel/logical/package/Folder.h>

namespace veltrix::platform::package {

WideString childPath(const WideString& zFolderPath, const WideString& zName)
{
    // A child of the root path is joined without a separator.
    return zFolderPath == names::kzRootPath ? zFolderPath + zName : zFolderPath + names::kSeparator + zName;
}

bool isContentName(const WideString& zName)
{
    using core::string::StringAlgorithm;
    // Both sides are put in upper case, so a name that differs from an own part's only in the case
    // of ASCII letters is refused too.
    const WideString zKey = StringAlgorithm::ToUpperASCII(zName.view());
    const auto collidesWith = [&](std::u16string_view zOther) { return zKey == StringAlgorithm::ToUpperASCII(zOther); };

    // A NUL, or half of a surrogate pair, would make it another name once it is stored.
    return zel::logical::package::Folder::isValidName(zName) && !zName.contains(u'\0') &&
           WideString(zName.utf8()) == zName && !collidesWith(names::kzCorePart) &&
           !collidesWith(names::kzConnectionsPart);
}

bool acceptContentName(const WideString& zName)
{
    // The message is only built and reported for a refused name.
    return isContentName(zName) || fail("This name cannot be used in an asset's folder: \"" + zName + "\"");
}

} // namespace veltrix::platform::package
