#include "design/package/reference/infrastructure/DesignReferenceTarget.h"

#include "design/package/infrastructure/Arguments.h"
#include "design/package/reference/infrastructure/DesignReferenceFile.h"
#include "design/package/reference/infrastructure/DesignReferenceInternal.h"
#include "design/package/reference/infrastructure/DesignReferenceURL.h"

#include <veltrix/core/EachOwned.h>

#include <map>

namespace zel {
namespace {

using metadata::PropertyTable;

constexpr ReferenceTable::Origin kOrigin{"zel::DesignReferenceTarget::DesignReferenceTarget", "DesignReferenceTarget"};
constexpr ReferenceTable::Origin kLastOrigin{"zel::DesignReferenceLast::DesignReferenceLast", "DesignReferenceLast"};

constexpr ReferenceTable::Text kType{u"type", "!zType.isEmpty()", "zel::DesignReferenceTarget::type"};
constexpr ReferenceTable::Text kURI{u"uri", "!zURI.isEmpty()", "zel::DesignReferenceLast::uri"};
constexpr const char16_t* kzLibrary = u"library";

/// In the order of teType.
constexpr std::u16string_view kTypeWords[] = {u"package", u"component", u"resource"};

constexpr Message kBadType{"Bad DesignReferenceTarget type", kType.zSetter, kOrigin.zSource, 0};

class DesignReferenceLast final : public IDesignReferenceLast, public PooledObject {
public:
    static constexpr const char16_t* kzMember = u"last";

    explicit DesignReferenceLast(ReferenceTable::Pointer pTable) : _table(std::move(pTable), kLastOrigin) {}

    void uri(const WideString& zURI) override { _table.setText(kURI, zURI); }
    WideString uri() const override { return _table.text(kURI); }
    IDesignReferenceContext* context() override { return _table.find<DesignReferenceContext>(); }
    IDesignReferenceContext* createContext() override { return _table.create<DesignReferenceContext>().release(); }

private:
    ReferenceTable _table;
};

/// Takes over a new object for a resolution's table, which tells its kind by what it holds. Null for null.
IDesignReferenceResolution* makeResolution(IDesignProperty* pMember)
{
    auto pTable = own(static_cast<PropertyTable*>(pMember));
    if (!pTable)
        return nullptr;
    if (own(pTable->table(IDesignReferenceFile::SzResolutionType)))
        return std::make_unique<DesignReferenceFile>(std::move(pTable)).release();
    if (own(pTable->table(IDesignReferenceURL::SzResolutionType)))
        return std::make_unique<DesignReferenceURL>(std::move(pTable)).release();
    return std::make_unique<DesignReferenceInternal>(std::move(pTable)).release();
}

/// The resolutions in the order of their table.
class ResolutionEnumeration final : public IDesignReferenceResolutionEnumeration, public PooledObject {
public:
    explicit ResolutionEnumeration(PropertyTable& resolutions) : _pTables(resolutions.tables()) {}

    IDesignReferenceResolution* first() override { return makeResolution(_pTables->first()); }
    IDesignReferenceResolution* last() override { return makeResolution(_pTables->last()); }
    IDesignReferenceResolution* current() override { return makeResolution(_pTables->current()); }
    bool next() override { return _pTables->next(); }
    bool previous() override { return _pTables->previous(); }
    bool valid() override { return _pTables->valid(); }

private:
    std::unique_ptr<IDesignPropertyEnumeration> _pTables;
};

IDesignReferenceResolutionEnumeration* noResolutions()
{
    return veltrix::platform::enumerate<IDesignReferenceResolution*>({});
}

} // namespace

DesignReferenceTarget::DesignReferenceTarget(ReferenceTable::Pointer pTable)
    : DescribedReferenceObject(std::move(pTable), kOrigin)
{}

void DesignReferenceTarget::type(teType eType)
{
    if (eType >= std::size(kTypeWords))
        raise<Exception>(kBadType);
    _table.setText(kType, kTypeWords[eType]);
}

IDesignReferenceTarget::teType DesignReferenceTarget::type() const
{
    const WideString zStored = _table.text(kType);
    for (const teType eType : {ePackage, eComponent, eResource}) {
        if (zStored.contains(kTypeWords[eType]))
            return eType;
    }
    raise<Exception>(kBadType);
}

void DesignReferenceTarget::library(bool bLibrary)
{
    if (bLibrary)
        _table.setFlag(kzLibrary, true, "zel::DesignReferenceTarget::library");
    else
        _table.remove(kzLibrary);
}

bool DesignReferenceTarget::library() const
{
    return _table.flag(kzLibrary);
}

IDesignReferenceLast* DesignReferenceTarget::last()
{
    return _table.find<DesignReferenceLast>();
}

IDesignReferenceLast* DesignReferenceTarget::createLast(const WideString& zUri)
{
    if (!infrastructure::isGivenText(zUri, "!zUri.isEmpty()", "0"))
        return nullptr;

    auto pLast = _table.create<DesignReferenceLast>();
    pLast->uri(zUri);
    own(pLast->createContext()).reset();
    return pLast.release();
}

void DesignReferenceTarget::removeLast()
{
    _table.remove(DesignReferenceLast::kzMember);
}

IDesignReferenceResolutionEnumeration* DesignReferenceTarget::resolutions()
{
    const auto pResolutions = _table.findTable(kzResolutions);
    return pResolutions ? std::make_unique<ResolutionEnumeration>(*pResolutions).release() : noResolutions();
}

IDesignReferenceResolutionEnumeration* DesignReferenceTarget::orderedResolutions()
{
    const auto pResolutions = _table.findTable(kzResolutions);
    if (!pResolutions)
        return noResolutions();

    const auto guard = pResolutions->guard();
    std::map<unsigned int, ReferenceTable::Pointer> byOrder;
    for (auto pMember : eachOwned(pResolutions->tables())) {
        if (const auto nOrder = resolution::orderOf(pMember->name()))
            byOrder.emplace(*nOrder, own(static_cast<PropertyTable*>(pMember.release())));
    }

    // Holding the tables keeps the list whole when a resolution is renumbered or removed during the walk.
    std::vector<ReferenceTable::Pointer> tables;
    for (auto& [nOrder, pTable] : byOrder)
        tables.push_back(std::move(pTable));
    return veltrix::platform::enumerate<IDesignReferenceResolutionEnumeration>(
        std::move(tables),
        [](const ReferenceTable::Pointer& pTable) { return makeResolution(pTable->replicate().release()); });
}

void DesignReferenceTarget::removeResolution(const WideString& zId)
{
    if (!infrastructure::isGivenText(zId, "!zId.isEmpty()"))
        return;
    if (const auto pResolutions = _table.findTable(kzResolutions); pResolutions && own(pResolutions->table(zId)))
        pResolutions->detach(zId);
}

} // namespace zel
