#pragma once

#include <veltrix/data/type/asset/v1/IResource.h>
#include <veltrix/package/framework/Base.h>

namespace veltrix::platform::package::driver {

/// A resource of a design asset. Its bytes are those of the design resource that its field "file" names.
class Resource1 final : public data::framework::Base<data::type::asset::v1::IResource> {
public:
    Resource1(data::IDriver& driver, SharedPtr<data::IContainer> spContainer, unsigned nVersion, bool bCreated);

    /// Records the design resource that holds the bytes, and what they are.
    void bind(const WideString& zFile, const WideString& zContentType, bool bInterop);
    WideString file() const;

    void commit() override {}
    SharedPtr<data::IContainer> interop() override { return {}; }
    bool reader(SharedPtr<IDataReader>& spReader, std::uint64_t nCacheLength) override;
    bool readStream(SharedPtr<IDataReadStream>& spStream, std::uint64_t nCacheLength) override;
    bool writer(SharedPtr<IDataWriter>& spWriter) override;
    bool stream(SharedPtr<IDataStream>& spStream) override;

private:
    data::IContainer* _content() const override { return _spContent.get(); }
    SharedPtr<data::IContainer> _findContent() const;

    /// The top of the resource's interop content, or its own container when it has none, or none that can be read.
    SharedPtr<data::IContainer> _spContent;
};

} // namespace veltrix::platform::package::driver
