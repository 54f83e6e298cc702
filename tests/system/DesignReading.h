#pragma once

#include "system/DesignModel.h"

#include <zel/design/IDesignPackage.h>

#include <gtest/gtest.h>

namespace zel::test {

/// The types by which a `DesignModel` may link its assets.
inline constexpr const char* kzLinkTypes[] = {"urn:uses", "urn:shows"};

/// Whether a package holds what the model says and no part besides. It reads everything, and makes no part.
testing::AssertionResult matches(IDesignPackage& package, const DesignModel& model);

} // namespace zel::test
