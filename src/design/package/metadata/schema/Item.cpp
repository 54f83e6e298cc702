#include "design/package/metadata/schema/Item.h"

#include "design/package/metadata/record/Cache.h"
#include "design/package/metadata/record/DisplayNames.h"
#include "design/package/metadata/record/Tree.h"

namespace zel::data::Metadata {

using Record::DisplayNames;

const WideString& carriable(const WideString& zText)
{
    static constexpr Message kNotCarriable{"A metadata document cannot carry the name or locale ",
                                           "zel::data::Metadata::carriable", "Item", 1};
    if (!isCarriable(zText.view()))
        raise<InvalidParameterException>(kNotCarriable, u"\"" + zText + u"\"");
    return zText;
}

Item::Item(IDataStore& store, Offset nOffset) : _spStore(store.shared()), _nOffset(nOffset)
{
    _entity().setUsage(_entity().usage() + 1);
}

Item::~Item()
{
    const auto guard = store().guard();
    _entity().setUsage(_entity().usage() - 1);
    if (Record::Cache::of(store()).orphans.contains(_nOffset))
        Record::destroyTree(store(), _nOffset);
}

WideString Item::name() const
{
    return _entity().name();
}

void Item::setMandatory(bool bMandatory)
{
    _edit().setFlag(kMandatory, bMandatory);
}

void Item::markLocal()
{
    Record::markLocal(store(), _nOffset);
}

std::uint32_t Item::nameCount() const
{
    return _view<DisplayNames>().count();
}

std::pair<WideString, WideString> Item::nameAt(std::uint32_t nPair) const
{
    const auto names = _view<DisplayNames>();
    return {names.locale(nPair), names.name(nPair)};
}

std::uint32_t Item::localeIndex(const WideString& zLocale) const
{
    return _view<DisplayNames>().find(zLocale);
}

std::uint32_t Item::setName(const WideString& zName, const WideString& zLocale)
{
    carriable(zLocale);
    carriable(zName);
    return _edit<DisplayNames>().set(zLocale, zName);
}

bool Item::releasable() const
{
    return !Record::inUse(store(), _nOffset, 1);
}

void Item::clear()
{
    _edit<DisplayNames>().drop();
    Record::clearTree(store(), _nOffset);
}

Offset Item::clone() const
{
    Record::Allowance unlimited;
    return Record::copyTree(store(), _nOffset, unlimited);
}

} // namespace zel::data::Metadata
