#pragma once

#include "design/package/infrastructure/Arguments.h"
#include "design/package/reference/infrastructure/DescribedReferenceObject.h"

#include <zel/design/reference/IDesignReferenceResolution.h>

#include <optional>

namespace zel {

/// A resolution is a table that is named by its order number, in the "resolutions" table of its target.
namespace resolution {

inline constexpr ReferenceTable::Origin kOrigin{"zel::DesignReferenceResolution::DesignReferenceResolution",
                                                "DesignReferenceResolution"};
inline constexpr ReferenceTable::Text kInternalUri{u"internal_uri", "!zInternalUri.isEmpty()",
                                                   "zel::DesignReferenceResolution::internalUri"};

/// The number that a table's name starts with.
std::optional<unsigned int> orderOf(const WideString& zName);

/// The soft check that every Create makes on its target.
bool acceptsTarget(const IDesignReferenceTarget* pReferenceTarget);

/// Null when the target is not one of this library, and after a report when the number is in use.
ReferenceTable::Pointer createTable(IDesignReferenceTarget& target, unsigned int nOrder);

/// Reports a number that is in use.
void renumber(metadata::PropertyTable& table, unsigned int nOrder);

} // namespace resolution

/// What the three kinds of resolution share.
template <class Interface>
class DesignReferenceResolution : public DescribedReferenceObject<Interface> {
public:
    explicit DesignReferenceResolution(ReferenceTable::Pointer pTable)
        : DescribedReferenceObject<Interface>(std::move(pTable), resolution::kOrigin)
    {}

    void order(unsigned int nOrder) override { resolution::renumber(_table.get(), nOrder); }
    unsigned int order() const override { return resolution::orderOf(id()).value_or(0); }

    void internalUri(const WideString& zInternalUri) override
    {
        _table.setText(resolution::kInternalUri, zInternalUri);
    }
    WideString internalUri() const override { return _table.text(resolution::kInternalUri); }
    void removeInternalUri() override { _table.remove(resolution::kInternalUri.zName); }

    WideString id() const override { return _table.get().name(); }
    WideString resolutionType() const override { return Interface::SzResolutionType; }

protected:
    using DescribedReferenceObject<Interface>::_table;

    /// A string in the table that is named after the kind.
    WideString _detail(const ReferenceTable::Text& member) const
    {
        const auto pDetails = _table.findTable(Interface::SzResolutionType);
        if (!contract::precondition(pDetails != nullptr, "spTemp", "0"))
            return u"";
        return pDetails->template read<WideString>(member.zName);
    }

    void _setDetail(const ReferenceTable::Origin& origin, const ReferenceTable::Text& member, const WideString& zValue)
    {
        auto pDetails = _table.findTable(Interface::SzResolutionType);
        if (infrastructure::isGivenText(zValue, member.zCheck) && contract::precondition(pDetails != nullptr, "spTemp"))
            ReferenceTable(std::move(pDetails), origin).setText(member, zValue);
    }
};

} // namespace zel
