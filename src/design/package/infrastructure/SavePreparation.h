#pragma once

namespace zel::infrastructure {

class BoundaryComponent;
class PackageDriver;
class PackageGuid;

/// Brings the logical parts of a package up to date before a save: its GUID, each component, and its signatures.
class SavePreparation {
public:
    SavePreparation(PackageDriver& driver, PackageGuid& guid) : _driver(driver), _guid(guid) {}
    SavePreparation(const SavePreparation&) = delete;
    SavePreparation& operator=(const SavePreparation&) = delete;

    void run();

private:
    void _prepareComponent(BoundaryComponent& component);

    PackageDriver& _driver;
    PackageGuid& _guid;
};

} // namespace zel::infrastructure
