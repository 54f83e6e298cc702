#pragma once

#include <veltrix/core/storage/network/Table.h>
#include <zel/design/Interfaces.h>
#include <zel/design/infrastructure/RelationshipDescriptor.h>

#include <string>
#include <string_view>

namespace zel::infrastructure {

/// The tables of a package's network.
enum teTable : unsigned {
    eComponentGuids,
    eSegmentGuids,
    eResourceGuids,
    eFolderPaths,
    eAssetPaths, ///< components, segments and resources by the name of their part
    eReferenceKeys,
    knTableCount
};

/// Where an element is filed: one of the network's tables and the key in it. The same key claims the element's state.
class ZEL_API ElementKey {
public:
    using tHash = core::storage::network::Table::tHash;

    /// A key of UTF-16 text, kept as UTF-8: one text has one key, and most names take half the bytes.
    ElementKey(teTable eTable, std::u16string_view zText);
    /// The key of a component's, segment's or resource's GUID.
    ElementKey(RelationshipDescriptor::teElement eElement, const ZELUUID& guid);

    static ElementKey asset(std::u16string_view zURI) { return {eAssetPaths, zURI}; }
    static ElementKey folder(std::u16string_view zPath) { return {eFolderPaths, zPath}; }
    static ElementKey component(const WideString& zName, const WideString& zClass);

    teTable table() const { return _eTable; }
    std::string_view bytes() const { return _bytes; }
    /// The same for one text in every table, so that a folder and an asset of one path exclude each other.
    tHash hash() const { return core::storage::network::Table::hash(_bytes); }

private:
    teTable _eTable;
    std::string _bytes;
};

/// What an operation claims an element's key for. A key that was claimed once stays known, as `eFree` in between.
enum teElementState : unsigned { eFree = 0, eCreating = 16, eDestroying = 17 };

} // namespace zel::infrastructure
