#include "data/NodeRecord.h"

#include "data/ValueTypes.h"

#include <cstring>

namespace veltrix::platform::data {
namespace {

/// The start of a record. The three texts follow it, without terminators.
struct [[gnu::packed]] Head {
    std::uint64_t nSerial;
    IDataStore::Offset nParent;
    std::uint32_t nNameLength;
    std::uint32_t nTypeLength;
    std::uint32_t nLinkLength;
    NodeKind eKind;
    metadata::teValueType eValueType;
};

std::uint32_t lengthOf(const std::u16string& zText)
{
    return static_cast<std::uint32_t>(zText.size());
}

bool takeText(IDataStore::Bytes& bytes, std::size_t nLength, std::u16string& zText)
{
    const std::size_t nBytes = nLength * sizeof(char16_t);
    if (nBytes > bytes.size())
        return false;
    zText.resize(nLength);
    std::memcpy(zText.data(), bytes.data(), nBytes);
    bytes = bytes.subspan(nBytes);
    return true;
}

} // namespace

std::optional<NodeRecord> NodeRecord::decode(IDataStore::Bytes bytes)
{
    Head head;
    if (bytes.size() < sizeof head)
        return std::nullopt;
    std::memcpy(&head, bytes.data(), sizeof head);
    bytes = bytes.subspan(sizeof head);

    NodeRecord record{
        .eKind = head.eKind, .eValueType = head.eValueType, .nParent = head.nParent, .nSerial = head.nSerial};
    const ValueTypeInfo* pValueType = findValueType(record.eValueType);
    const bool bSound = record.eKind <= NodeKind::eDescription && pValueType != nullptr &&
                        takeText(bytes, head.nNameLength, record.zName) &&
                        takeText(bytes, head.nTypeLength, record.zType) &&
                        takeText(bytes, head.nLinkLength, record.zLink) && bytes.size() % pValueType->nElementSize == 0;
    return bSound ? std::optional(std::move(record)) : std::nullopt;
}

void NodeRecord::encode(std::byte* pBytes) const
{
    const Head head{nSerial, nParent, lengthOf(zName), lengthOf(zType), lengthOf(zLink), eKind, eValueType};
    std::memcpy(pBytes, &head, sizeof head);
    pBytes += sizeof head;
    for (const std::u16string* pText : {&zName, &zType, &zLink}) {
        std::memcpy(pBytes, pText->data(), pText->size() * sizeof(char16_t));
        pBytes += pText->size() * sizeof(char16_t);
    }
}

std::size_t NodeRecord::encodedSize() const
{
    return sizeof(Head) + (zName.size() + zType.size() + zLink.size()) * sizeof(char16_t);
}

} // namespace veltrix::platform::data
