#pragma once

#include "design/package/metadata/frontend/MetadataPart.h"

#include <zel/design/metadata/MetadataSettings.h>

namespace zel::data {

/// A metadata part with the data store that stands in for its bytes. Callers hold the registry's lock.
class MappedStore {
public:
    /// Without a store, until `read`, `reset`, `copy` or `follow` gives it one. The part exists. What the documents of
    /// its package that were read cost together is counted in nPackageCost, which outlives the object.
    MappedStore(const MetadataPart& place, std::uint64_t& nPackageCost);
    MappedStore(const MappedStore&) = delete;
    MappedStore& operator=(const MappedStore&) = delete;
    ~MappedStore();

    const WideString& ownerURI() const { return _zOwnerURI; }
    IDataStore& store() const { return *_spStore; }

    /// The part was not read to its end, so the store must not be written over it.
    bool isDamaged() const { return _bDamaged; }

    /// It, or a document that it includes, was not read whole.
    bool isIncomplete() const { return _bIncomplete; }

    /// Reads the part. False when it is no metadata document; one that is too damaged to tell counts as one if it is
    /// known to be the asset's own. A document is cut short where the metadata of the package would pass what its
    /// settings allow.
    bool read(bool bOwn);

    /// Starts afresh, on an XML document if there is one.
    void reset(IDataReader* pDocument);

    /// Takes a copy of another's records, as changes to its own part.
    void copy(const MappedStore& source);

    /// Takes on the state of another whose part has the same bytes. Unless the store lies on that part it is shared, so
    /// that the objects open on it keep working.
    void follow(const MappedStore& source);

    /// Writes the store into the part, if it has changed. A part that was not read whole keeps its bytes, after a
    /// report.
    void commit();

private:
    /// Null unless the store is to lie directly on the part.
    IDataStream* _newStream() const;
    void _bind(SharedPtr<IDataStore> spStore);
    /// Makes the store refuse changes when its part was not read whole.
    void _seal();
    /// Makes includes in the store look in the package, under its settings. The caller holds the guard or is alone.
    void _tie(IDataStore& store) const;
    bool _write();

    IDesignPackage& _package;
    const MetadataSettings& _settings;
    MetadataType _eType;
    WideString _zOwnerURI;
    SharedPtr<logical::package::Part> _spPart;
    SharedPtr<IDataStore> _spStore;
    std::uint64_t& _nPackageCost;
    std::uint64_t _nCost = 0; ///< Of the reading that made the store, counted in _nPackageCost.
    bool _bDamaged = false;
    bool _bIncomplete = false;
};

} // namespace zel::data
