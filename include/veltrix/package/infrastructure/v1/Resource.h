#pragma once

#include <veltrix/package/IAsset.h>
#include <veltrix/package/IResource.h>
#include <veltrix/package/infrastructure/v1/DatabaseObject.h>

#include <optional>

namespace veltrix::platform::package::infrastructure::v1 {

/// A resource: a view of one entry in its asset's "cnx.xml", and of the part that the entry names.
class ZEL_API Resource final : public DatabaseObject<package::IResource>,
                               public DefaultCounterImp<ICounter>,
                               public PooledObject {
public:
    Resource(IDriver& driver, SharedPtr<IContainer> spContainer, std::uint32_t nVersion, bool bCreated);
    ~Resource() override;

    /// Binds the resource. It is interop content when the flag or its own entry says so.
    bool init(SharedPtr<Database> spDatabase, SharedPtr<IDataAsset> spAsset, SharedPtr<Part> spPart, bool bInterop);

    bool remove(std::uint32_t nTypeID, const WideString& zName) override;

    void commit() override;
    SharedPtr<IContainer> interop() override { return _spRedirected; }
    bool reader(SharedPtr<IDataReader>& spReader, std::uint64_t nCacheLength = kDefaultCacheLength) override;
    bool readStream(SharedPtr<IDataReadStream>& spStream, std::uint64_t nCacheLength = kDefaultCacheLength) override;
    bool writer(SharedPtr<IDataWriter>& spWriter) override;
    bool stream(SharedPtr<IDataStream>& spStream) override;

    bool dataSource(SharedPtr<zel::logical::datasource::IDataSource>& spSource) override;
    WideString partName() override;
    bool encoder(const WideString& zType, SharedPtr<IEncoder> spEncoder) override;
    bool encoder(SharedPtr<IEncoder>& spEncoder, const WideString& zType) override;

private:
    IContainer* _content() const override { return _spRedirected ? _spRedirected.get() : container(); }

    bool _redirect(Database& database);
    SharedPtr<IDataAsset> _lockAsset() const;
    bool _canProvide(const char* zWhat) const;
    bool _hasSource(const char* zWhat);
    void _commitMode();
    void _commitSize();

    WeakPtr<IDataAsset> _wpAsset;
    SharedPtr<Part> _spPart;
    SharedPtr<IContainer> _spRedirected;
    SharedPtr<IEncoder> _spEncoder;

    /// The mode that the encoder and the part last agreed on. While the encoder keeps it, this object has nothing to
    /// say, and does not undo what another object on the same part has set since.
    std::optional<ICompressor::teMode> _agreedMode;
};

} // namespace veltrix::platform::package::infrastructure::v1
