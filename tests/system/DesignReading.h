#pragma once

#include "system/DesignModel.h"

#include <zel/design/IDesignPackage.h>

#include <vector>

#include <gtest/gtest.h>

namespace zel::test {

/// The types by which a `DesignModel` may link its assets.
inline constexpr const char* kzLinkTypes[] = {"urn:uses", "urn:shows"};

/// What a package holds as `DesignModel::facts` gives it, with the parts and links that no asset accounts for, and a
/// line for each element that fails to be read. The expected model says only what is locked and whose GUID exists.
std::vector<std::string> factsOf(IDesignPackage& package, const DesignModel& expected);

/// Whether a package holds what the model says and no part besides. It reads everything, and makes no part.
testing::AssertionResult matches(IDesignPackage& package, const DesignModel& model);

} // namespace zel::test
