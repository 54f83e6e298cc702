#pragma once

#include <zel/logical/package/Part.h>

namespace zel::infrastructure {

class AbstractBoundary;

using PartList = std::vector<SharedPtr<logical::package::Part>>;

/// What protecting or signing a component covers: its own part and that of every segment and resource below it, each
/// followed by its metadata, and none twice. Loads whatever is still only stored.
PartList componentParts(AbstractBoundary& component);

} // namespace zel::infrastructure
