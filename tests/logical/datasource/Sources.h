#pragma once

#include <zel/logical/datasource/CachingDataSourceSet.h>

#include <atomic>
#include <memory>

#include <gtest/gtest.h>

namespace zel::test {

using namespace logical::datasource;

/// The least that can own a data source.
struct Owner final : IDataSourceOwner {
    void setModified() override { bModified = true; }
    std::atomic<bool> bModified = false;
};

/// The least that can stand in for a package's set while it is cached.
struct ReadThroughSet final : CachingDataSourceSet {
    ReadThroughSet() : CachingDataSourceSet(std::make_unique<MemBufDataSourceSet>(), nullptr) {}

    SharedPtr<IDataSource> createDataSource(const SharedPtr<IDataSourceOwner>& spOwner, bool bInstall,
                                            std::int64_t) override
    {
        return _adopt(makeShared<CachingDS>(underlyingSet()->createDataSource()), spOwner, bInstall);
    }
};

inline void fill(IDataSource& source, std::string_view zBytes)
{
    const auto spWriter = source.writer();
    ASSERT_TRUE(spWriter && spWriter->writeAll(zBytes.data(), zBytes.size()) && spWriter->close());
}

inline std::string contentOf(IDataSource& source)
{
    const auto spReader = source.reader();
    return spReader ? core::io::readToEnd(*spReader) : "(no reader)";
}

} // namespace zel::test
