#include <zel/design/infrastructure/Resource.h>
#include <zel/logical/package/Part.h>

namespace zel::infrastructure {

Resource::Resource(const SharedPtr<Part>& spPart) : Asset(spPart), _zType(spPart->contentType()) {}

} // namespace zel::infrastructure
