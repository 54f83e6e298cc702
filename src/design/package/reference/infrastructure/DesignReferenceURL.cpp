/*
 * Builds and edits resolutions that point at a URI, which is kept as text in a table nested inside
 * the resolution's own table. Create validates, makes the outer table and fills the nested one
 * before it wraps the outer table in an object; the accessors later reach the same member through
 * the base class.
 */
#include "design/package/reference/infrastructure/DesignReferenceURL.h"

namespace zel {
namespace {

constexpr ReferenceTable::Origin kOrigin{"zel::DesignReferenceURL::DesignReferenceURL", "DesignReferenceURL"};
constexpr ReferenceTable::Text kUri{u"uri", "!zUri.isEmpty()", "zel::DesignReferenceURL::uri"};

} // namespace

IDesignReferenceURL* IDesignReferenceURL::Create(unsigned int nOrder, const WideString& zUri,
                                                 IDesignReferenceTarget* pReferenceTarget)
{
    // Both checks come before createTable, so a refused request adds nothing to the target.
    if (!ReferenceTable::accepts(kUri, zUri) || !resolution::acceptsTarget(pReferenceTarget))
        return nullptr;
    auto pTable = resolution::createTable(*pReferenceTarget, nOrder);
    if (!pTable)
        return nullptr;

    ReferenceTable(pTable->findOrCreateTable(SzResolutionType), kOrigin).setText(kUri, zUri);
    // The caller owns the new object.
    return std::make_unique<DesignReferenceURL>(std::move(pTable)).release();
}

IDesignReferenceURL* IDesignReferenceURL::Cast(IDesignReferenceResolution* pResolution)
{
    return dynamic_cast<IDesignReferenceURL*>(pResolution);
}

void DesignReferenceURL::uri(const WideString& zUri)
{
    _setDetail(kOrigin, kUri, zUri);
}

WideString DesignReferenceURL::uri() const
{
    return _detail(kUri);
}

} // namespace zel
