#pragma once

#include <zel/logical/datasource/DataSourceSet.h>

#include <gtest/gtest.h>

namespace zel::test {

using namespace logical::datasource;

/// The least that can own a data source.
struct Owner final : IDataSourceOwner {
    void setModified() override { bModified = true; }
    std::atomic<bool> bModified = false;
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
