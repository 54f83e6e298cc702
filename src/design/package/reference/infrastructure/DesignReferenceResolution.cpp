#include "design/package/reference/infrastructure/DesignReferenceResolution.h"

#include "design/package/reference/infrastructure/DesignReferenceTarget.h"

#include <charconv>

namespace zel::resolution {
namespace {

constexpr const char* kzNumberIsFree = "!spResolution.get()";

} // namespace

std::optional<unsigned int> orderOf(const WideString& zName)
{
    const std::string zDigits = zName.utf8();
    unsigned int nOrder = 0;
    if (std::from_chars(zDigits.data(), zDigits.data() + zDigits.size(), nOrder).ec != std::errc())
        return std::nullopt;
    return nOrder;
}

bool acceptsTarget(const IDesignReferenceTarget* pReferenceTarget)
{
    return contract::precondition(pReferenceTarget != nullptr, "pReferenceTarget", "0");
}

ReferenceTable::Pointer createTable(IDesignReferenceTarget& target, unsigned int nOrder)
{
    auto* pTarget = dynamic_cast<DesignReferenceTarget*>(&target);
    if (pTarget == nullptr)
        return nullptr;

    const ReferenceTable resolutions(pTarget->table()->findOrCreateTable(DesignReferenceTarget::kzResolutions),
                                     kOrigin);
    auto pTable = own(resolutions.get().createTable(std::to_string(nOrder)));
    contract::precondition(pTable != nullptr, kzNumberIsFree, "0");
    return pTable;
}

void renumber(metadata::PropertyTable& table, unsigned int nOrder)
{
    const auto guard = table.guard();
    if (const auto pResolutions = own(table.parent()))
        contract::precondition(pResolutions->rename(table.name(), std::to_string(nOrder)), kzNumberIsFree);
}

} // namespace zel::resolution
