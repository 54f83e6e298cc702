/*
 * Turns a failed read or save of a package into an `IOException` whose detail is path, colon and
 * reason. The public overloads differ only in the `Message` they pass to `fail`.
 */
#include "zip/Failure.h"

#include <algorithm>
#include <cerrno>
#include <system_error>

namespace zel::client {
namespace {

constexpr Message kCannotRead{"Cannot read ", "zel::client::ZipRoot::openFile", "client/zip/ZipRoot", 1};
constexpr Message kCannotSave{"Cannot save ", "zel::client::ZipRoot::save", "client/zip/ZipRoot", 2};

[[noreturn]] void fail(const Message& message, const std::string& zPath, const std::string& zReason)
{
    // The reason may quote a name from the file.
    std::string zDetail = zPath + ": " + zReason;
    // Taking the byte as unsigned keeps UTF-8 bytes from 0x80 up, which a signed `char` would make
    // negative and so replace.
    std::ranges::replace_if(
        zDetail, [](unsigned char nByte) { return nByte < ' '; }, '?');
    raise<IOException>(message, zDetail);
}

} // namespace

void failToRead(const std::string& zPath, const std::string& zReason)
{
    fail(kCannotRead, zPath, zReason);
}

void failToRead(const Message& operation, const std::string& zPath, const std::string& zReason)
{
    fail(operation, zPath, zReason);
}

void failToSave(const std::string& zPath, const std::string& zReason)
{
    fail(kCannotSave, zPath, zReason);
}

std::string systemError()
{
    // Must run before another call can overwrite `errno`.
    return std::generic_category().message(errno);
}

} // namespace zel::client
