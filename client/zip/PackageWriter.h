#pragma once

#include "zip/StoredPackage.h"
#include "zip/ZipWriter.h"

#include <zel/logical/package/Root.h>

#include <optional>
#include <unordered_set>
#include <vector>

namespace zel::client {

class ZipPackage;

/// One save of a logical package. No part can be written to while it lives.
class PackageWriter {
public:
    /// `pStored` is the file that the root was opened from, if any; `package` tells what of it the root has touched.
    PackageWriter(logical::package::Root& root, const ZipPackage& package, const StoredPackage* pStored,
                  const std::string& zPath, const SharedPtr<FileAccess>& spAccess);

    void write();

private:
    using Part = logical::package::Part;
    using RelationshipContainer = logical::package::RelationshipContainer;

    std::string _entryNameOf(const WideString& zPartName) const;
    void _addMadePart(Part& part);
    void _copyStoredPart(const StoredPackage::Part& stored);
    void _declare(const Part& part, const std::string& zEntryName);
    void _addPart(Part& part, const std::string& zEntryName);
    void _addRelationships(const WideString& zSourceName, std::string_view zSourceEntry);
    void _spellNewRelationships(const WideString& zSourceName, const RelationshipContainer::List& relationships) const;
    void _addDocument(const std::string& zEntryName, std::function<std::string()> compose);

    logical::package::Root& _root;
    const ZipPackage& _package;
    const StoredPackage* const _pStored;
    /// By place among the stored parts, those that the root made.
    std::vector<SharedPtr<Part>> _madeStoredParts;
    /// The content types of the stored parts as UTF-8, made as they are needed.
    std::vector<std::optional<std::string>> _storedTypes;
    ContentTypes _contentTypes;
    std::unordered_set<std::string> _nameKeys;
    std::vector<SharedPtr<logical::datasource::Key>> _readKeys;
    ZipWriter _zip;
};

} // namespace zel::client
