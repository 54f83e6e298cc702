#include "design/package/infrastructure/EditClaim.h"

#include "design/package/infrastructure/AbstractBoundary.h"

namespace zel::infrastructure {
namespace {

constexpr Message kGoing{"This element is already in a state that does not permit this operation.",
                         "zel::infrastructure::EditClaim::EditClaim", "src/design/package/infrastructure/EditClaim", 1};

} // namespace

EditClaim::EditClaim(PackageDriver& driver, const ElementKey& key) : _driver(driver), _key(key.hash())
{
    if (!_driver.claims().beginEdit(_key))
        raise<ThreadException>(kGoing);
}

EditClaim::EditClaim(const AbstractBoundary& element) : EditClaim(element.driver(), element.key())
{
    // It may have gone just before the claim.
    element.requireAlive();
}

} // namespace zel::infrastructure
