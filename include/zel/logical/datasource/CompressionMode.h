#pragma once

namespace zel::logical::datasource {

/// How hard a part is compressed. Any other value compresses as `eNormal`.
enum teCompressionMode : unsigned { eStore = 0, eFastest = 1, eFast = 2, eNormal = 3, eMax = 4 };

} // namespace zel::logical::datasource
