#pragma once

#include <zel/client/FileAccess.h>
#include <zel/logical/package/Root.h>

#include <memory>
#include <string>

namespace zel::client {

class ZipPackage;

/// A logical package kept in an Open Packaging Conventions ZIP file.
/// Make one with `create`, then either `open` it as a new package or `openFile` it. A file that is damaged or cannot be
/// read or written is an `IOException`, thrown by whichever operation or stream meets the damage.
class ZEL_CLIENT_API ZipRoot final : public logical::package::Root {
public:
    enum teAccess { eReadOnly, eReadWrite };

    static SharedPtr<ZipRoot> create(SharedPtr<FileAccess> spFileAccess = makeShared<FileAccess>());

    /// The same object as a `ZipRoot`. No root, or one of another back end, is an `InvalidParameterException`.
    static ZipRoot& of(const SharedPtr<Root>& spRoot);

    ~ZipRoot() override;

    /// Reads the file's directory and content types, and nothing else until it is asked for. The file stays open, so
    /// replacing or deleting it does not disturb the package. After a failure the root is as it was.
    /// The access only decides whether `update` is allowed.
    void openFile(const std::string& zPath, teAccess eAccess = eReadWrite);

    /// Writes the whole package, atomically and durably, to any path, also the one it came from. If that fails, the
    /// file is as it was. Parts can be read meanwhile; a part that is being written fails the save.
    void save(const std::string& zPath);

    /// Saves to `path`. Without one, or when not open for writing, it is an `IllegalStateException`.
    void update();

    /// The absolute path of the file that was opened, or else first saved to; empty until then.
    std::string path() const;

private:
    explicit ZipRoot(std::unique_ptr<ZipPackage> pPackage);

    const std::unique_ptr<ZipPackage> _pPackage;
};

} // namespace zel::client
