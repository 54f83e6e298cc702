#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zel::test {

/// A new directory that is removed with all it holds.
class ScratchDirectory {
public:
    ScratchDirectory();
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;
    ~ScratchDirectory();

    const std::string& path() const { return _zPath; }
    std::string operator/(const std::string& zName) const { return _zPath + '/' + zName; }

private:
    std::string _zPath;
};

/// A scratch directory that the temporary files of this process, and of the children it forks, go to while it lives.
class TemporaryDirectory : public ScratchDirectory {
public:
    TemporaryDirectory();
    ~TemporaryDirectory();

    /// Whether any file below it holds the bytes.
    bool holds(std::string_view zBytes) const;
    std::vector<std::string> names() const;

private:
    std::optional<std::string> _zBefore;
};

std::string readFile(const std::string& zPath);
void writeFile(const std::string& zPath, std::string_view zBytes);

/// For its lifetime no file of this process grows past the limit, as on a full disk.
class FileSizeLimit {
public:
    explicit FileSizeLimit(std::size_t nBytes);
    ~FileSizeLimit();

private:
    std::size_t _nPrevious;
};

} // namespace zel::test
