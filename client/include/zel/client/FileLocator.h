#pragma once

#include <veltrix/core/io/ILocator.h>
#include <zel/design/Locator.h>

namespace zel::client {

/// The place of a design or platform package in the file system.
class ZEL_CLIENT_API FileLocator final : public core::io::ILocator, public package::Locator {
public:
    /// A relative path is taken from the present working directory.
    explicit FileLocator(const std::string& zPath);

    const std::string& path() const { return _zPath; }

    WideString location() const override { return _zPath; }

    /// Made of the file's identity, size and times; "missing" while there is no file.
    WideString fingerprint() const override;

private:
    std::string _zPath;
};

} // namespace zel::client
