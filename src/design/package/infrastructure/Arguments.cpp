/*
 * Checks the names that clients give to parts and folders, and spells a refused one legibly for
 * the message.
 */
#include "design/package/infrastructure/Arguments.h"

#include <zel/logical/package/Folder.h>

#include <string>

namespace zel::infrastructure {

bool isPartName(const WideString& zName)
{
    return logical::package::Folder::isValidName(zName) && !zName.contains(u'\0');
}

WideString quoted(const WideString& zName)
{
    constexpr std::u16string_view kzDigits = u"0123456789ABCDEF";
    std::u16string zText = u"\"";
    for (const char16_t nUnit : std::u16string_view(zName)) {
        if (nUnit >= u' ') {
            zText += nUnit;
            continue;
        }
        zText += u"\\u00";
        zText += kzDigits[nUnit >> 4];
        zText += kzDigits[nUnit & 0xF];
    }
    return zText + u'"';
}

void requirePartName(const WideString& zName, const Message& operation)
{
    if (!isPartName(zName))
        raise<InvalidParameterException>({"Not a valid name: ", operation.zFunction, operation.zPath, operation.nLine},
                                         quoted(zName));
}

} // namespace zel::infrastructure
