#pragma once

#include "zip/StoredPackage.h"

#include <zel/logical/datasource/DataSourceSet.h>

#include <memory>

namespace zel::client {

/// The bytes of a part as they lie in the package file. Read-only.
class ZipDataSource final : public logical::datasource::IDataSource {
public:
    ZipDataSource(SharedPtr<ZipArchive> spArchive, std::size_t nEntry)
        : _spArchive(std::move(spArchive)), _nEntry(nEntry)
    {}

    const SharedPtr<ZipArchive>& archive() const { return _spArchive; }
    std::size_t entry() const { return _nEntry; }

    bool isWritable() const override { return false; }
    std::int64_t size() const override { return static_cast<std::int64_t>(_spArchive->facts(_nEntry).nSize); }
    std::unique_ptr<logical::datasource::StoredDeflate> storedDeflate(unsigned nMode) override
    {
        return _spArchive->storedDeflate(_nEntry, nMode);
    }

private:
    std::unique_ptr<IDataReadStream> _createReader() override { return _spArchive->reader(_nEntry); }
    std::unique_ptr<IDataWriter> _createWriter() override { return nullptr; }

    const SharedPtr<ZipArchive> _spArchive;
    const std::size_t _nEntry;
};

/// The package set of a `ZipRoot`. It makes sources for owners that are stored parts, and for no others.
class ZipDataSourceSet final : public logical::datasource::DataSourceSet {
public:
    /// Watches a pointer that is set when a file is opened and must outlive every `createDataSource`.
    explicit ZipDataSourceSet(const SharedPtr<const StoredPackage>& spStored) : _spStored(spStored) {}

    SharedPtr<logical::datasource::IDataSource>
    createDataSource(const SharedPtr<logical::datasource::IDataSourceOwner>& spOwner, bool bInstall,
                     std::int64_t nSizeHint) override;

private:
    const SharedPtr<const StoredPackage>& _spStored;
};

} // namespace zel::client
