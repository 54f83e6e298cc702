#pragma once

#include <zel/design/infrastructure/Nodes.h>

namespace zel::infrastructure {

class Asset;
class PackageDriver;
class PackageGuid;

/// Writes what is kept of an asset into its parts before a save. Throws `PreconditionException` while a stream on its
/// part is open.
void prepareForSave(PackageDriver& driver, Asset& asset);

/// The same for every asset below a folder, segment or component that is in the network, what a folder holds before
/// the folder. The folder itself is left to the caller.
void prepareContentsForSave(PackageDriver& driver, Node::Handle& folder);

/// Brings the logical parts of a package up to date before a save: its GUID, each component, and its signatures.
class SavePreparation {
public:
    SavePreparation(PackageDriver& driver, PackageGuid& guid) : _driver(driver), _guid(guid) {}
    SavePreparation(const SavePreparation&) = delete;
    SavePreparation& operator=(const SavePreparation&) = delete;

    void run();

private:
    void _prepareComponent(const SharedPtr<Node::Handle>& spNode);

    PackageDriver& _driver;
    PackageGuid& _guid;
};

} // namespace zel::infrastructure
