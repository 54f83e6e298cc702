/*
 * Translates between unit names and codes with two maps, built from the name lists on first use
 * and then shared by all lookups.
 */
#include "design/package/metadata/schema/UnitTable.h"

#include <zel/design/metadata/Units.h>

#include <algorithm>
#include <unordered_map>

namespace zel::data {
namespace {

struct UnitMaps {
    std::unordered_map<std::string_view, std::uint32_t> codes;
    std::unordered_map<std::uint32_t, std::string_view> names;
};

UnitMaps buildUnitMaps()
{
    UnitMaps maps;
    std::uint32_t nQuantity = 0;
    for (std::string_view zNames : kUnitNamesByQuantity) {
        // The quantity sits above the index bits. Meter, first of quantity 2, becomes (2 <<
        // kUnitIndexBits) + 1, and YottaMeter follows with + 2.
        std::uint32_t nUnit = ++nQuantity << kUnitIndexBits;
        while (!zNames.empty()) {
            const std::string_view zName = zNames.substr(0, zNames.find('|'));
            maps.codes.emplace(zName, ++nUnit);
            maps.names.emplace(nUnit, zName);
            // The last name has no separator after it, so the step is capped at what remains.
            zNames.remove_prefix(std::min(zName.size() + 1, zNames.size()));
        }
    }
    // Aliases enter only the code map, so unitName never answers one.
    for (const auto& [zAlias, zName] : kUnitAliases)
        maps.codes.emplace(zAlias, maps.codes.at(zName));
    return maps;
}

const UnitMaps& unitMaps()
{
    static const UnitMaps kMaps = buildUnitMaps();
    return kMaps;
}

} // namespace

std::uint32_t unitCode(std::string_view zName)
{
    const auto found = unitMaps().codes.find(zName);
    return found != unitMaps().codes.end() ? found->second : kNoUnit;
}

std::string_view unitName(std::uint32_t nUnit)
{
    const auto found = unitMaps().names.find(nUnit);
    return found != unitMaps().names.end() ? found->second : std::string_view();
}

} // namespace zel::data
