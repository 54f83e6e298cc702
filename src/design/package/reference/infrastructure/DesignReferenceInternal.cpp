#include "design/package/reference/infrastructure/DesignReferenceInternal.h"

namespace zel {

IDesignReferenceInternal* IDesignReferenceInternal::Create(unsigned int nOrder, const WideString& zInternalUri,
                                                           IDesignReferenceTarget* pReferenceTarget)
{
    if (!resolution::acceptsTarget(pReferenceTarget) ||
        !ReferenceTable::accepts(resolution::kInternalUri, zInternalUri))
        return nullptr;
    auto pTable = resolution::createTable(*pReferenceTarget, nOrder);
    if (!pTable)
        return nullptr;

    auto pResolution = std::make_unique<DesignReferenceInternal>(std::move(pTable));
    pResolution->internalUri(zInternalUri);
    return pResolution.release();
}

IDesignReferenceInternal* IDesignReferenceInternal::Cast(IDesignReferenceResolution* pResolution)
{
    return dynamic_cast<IDesignReferenceInternal*>(pResolution);
}

} // namespace zel
