#pragma once

#include "zip/StoredPackage.h"
#include "zip/ZipWriter.h"

#include <zel/logical/package/Root.h>

#include <unordered_set>
#include <vector>

namespace zel::client {

/// One save of a logical package. No part can be written to while it lives.
class PackageWriter {
public:
    /// `pStored` is the file that the root was opened from, if any.
    PackageWriter(logical::package::Root& root, const StoredPackage* pStored, const std::string& zPath,
                  const SharedPtr<FileAccess>& spAccess);

    void write();

private:
    using Part = logical::package::Part;
    using RelationshipContainer = logical::package::RelationshipContainer;

    std::string _entryNameOf(const WideString& zPartName) const;
    void _declare(const Part& part, const std::string& zEntryName);
    void _addPart(Part& part, const std::string& zEntryName);
    void _addRelationships(const WideString& zSourceName, std::string_view zSourceEntry);
    void _spellNewRelationships(const WideString& zSourceName, const RelationshipContainer::List& relationships) const;
    void _addDocument(const std::string& zEntryName, std::function<std::string()> compose);

    logical::package::Root& _root;
    const StoredPackage* const _pStored;
    ContentTypes _contentTypes;
    std::unordered_set<std::string> _nameKeys;
    std::vector<SharedPtr<logical::datasource::Key>> _readKeys;
    ZipWriter _zip;
};

} // namespace zel::client
