#pragma once

#include <veltrix/core/Core.h>

namespace zel {
using namespace veltrix::platform::vocabulary;
} // namespace zel
