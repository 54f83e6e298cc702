/*
 * Keeps a UUID as raw bytes, filled at random by libuuid, and converts it to and from text,
 * writing lower case.
 */
#include <veltrix/core/ZELUUID.h>

#include <uuid/uuid.h>

namespace veltrix::platform::core {
namespace {

constexpr std::size_t kTextLength = 36;

} // namespace

ZELUUID::ZELUUID()
{
    next();
}

ZELUUID& ZELUUID::next()
{
    uuid_generate_random(_bytes.data());
    return *this;
}

std::string ZELUUID::uuid() const
{
    char zText[kTextLength + 1];
    uuid_unparse_lower(_bytes.data(), zText);
    return zText;
}

WideString ZELUUID::text() const
{
    return uuid();
}

bool ZELUUID::uuid(std::string_view zText)
{
    Bytes bytes;
    if (zText.size() != kTextLength || uuid_parse(std::string(zText).c_str(), bytes.data()) != 0)
        return false;
    // Reached only after a full parse into the local bytes, so refused text leaves the current
    // UUID as it was.
    _bytes = bytes;
    return true;
}

} // namespace veltrix::platform::core
