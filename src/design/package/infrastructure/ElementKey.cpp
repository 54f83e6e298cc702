#include <veltrix/core/ZELUUID.h>
#include <veltrix/core/string/StringAlgorithm.h>
#include <zel/design/infrastructure/ElementKey.h>

namespace zel::infrastructure {
namespace {

using core::string::StringAlgorithm;

teTable guidTable(RelationshipDescriptor::teElement eElement)
{
    if (eElement == RelationshipDescriptor::eComponent)
        return eComponentGuids;
    return eElement == RelationshipDescriptor::eSegment ? eSegmentGuids : eResourceGuids;
}

} // namespace

ElementKey::ElementKey(teTable eTable, std::u16string_view zText)
    : _eTable(eTable), _bytes(StringAlgorithm::UTF8Encode(zText))
{}

ElementKey::ElementKey(RelationshipDescriptor::teElement eElement, const ZELUUID& guid)
    : _eTable(guidTable(eElement)), _bytes(guid.uuidBytes().begin(), guid.uuidBytes().end())
{}

ElementKey ElementKey::component(const WideString& zName, const WideString& zClass)
{
    return asset(u"/" + zClass + u'/' + zName);
}

} // namespace zel::infrastructure
