#pragma once

#include "design/package/infrastructure/EditClaim.h"
#include "design/package/infrastructure/StateClaim.h"
#include "design/package/services/infrastructure/FolderContents.h"

#include <optional>

namespace zel::infrastructure {

/// How the creation of one kind of element says no.
struct CreationRefusals {
    Message busy;
    Message exists;
};

/// The steps that creating any element shares. It holds the claim on the element's path for its lifetime, and takes the
/// parts and folders it was given out of the package again unless `finish` is reached.
class ElementCreation {
public:
    using LogicalFolder = logical::package::Folder;
    using Part = logical::package::Part;

    /// Throws the refusal `busy` when another operation has claimed the key.
    ElementCreation(PackageDriver& driver, ElementKey key, const CreationRefusals& refusals);

    /// For a child of a folder. Also throws for a name that is not valid, the refusal `exists` for one in use, and
    /// `ThreadException` while the folder is being destroyed or moved.
    ElementCreation(const FolderContents& parent, teTable eTable, const WideString& zName,
                    const CreationRefusals& refusals);

    ~ElementCreation();

    /// Takes the element's new part. An empty one is what a folder answers for a name in use.
    const SharedPtr<Part>& adoptPart(SharedPtr<Part> spPart);

    /// Makes the element's logical folder.
    const SharedPtr<LogicalFolder>& createFolder(LogicalFolder& parent, const WideString& zName);

    /// Makes the part and the assets folder of a component or segment, and answers the part.
    const SharedPtr<Part>& createFolderAssetPart(const SharedPtr<LogicalFolder>& spParent, const WideString& zName);

    /// Relates the new part and the component or segment that owns the folder to each other.
    void relateToOwner(AbstractBoundary& folder, const WideString& zRelType);

    /// Puts the element into the network, where others can find it.
    SharedPtr<Node::Handle> finish(const SharedPtr<Node::Data>& spData, Node::Handle& parent,
                                   const RelationshipDescriptor& label);

    /// Says that an asset is new and of the kind that its owner's relationship to it names.
    static void markCreated(Asset& asset, const WideString& zRelType);

private:
    PackageDriver& _driver;
    const ElementKey _key;
    const CreationRefusals& _refusals;
    /// Given up last, so that a destroy or move of the folder finds the new element finished.
    std::optional<EditClaim> _folderClaim;
    const StateClaim _claim;
    SharedPtr<Part> _spPart;
    SharedPtr<LogicalFolder> _spFolder;
    bool _bFinished = false;
};

} // namespace zel::infrastructure
