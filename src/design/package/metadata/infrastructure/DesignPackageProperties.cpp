/*
 * Reads and writes a logical root's core properties as text, and converts the revision between
 * that text and an unsigned number. Both directions go through `_text` and `_setText`, which lock
 * the weak pointer for the length of one call.
 */
#include "design/package/metadata/infrastructure/DesignPackageProperties.h"

#include <zel/logical/package/Root.h>
#include <zel/logical/package/RootProperties.h>

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace zel {
namespace {

constexpr const char16_t* kzRevision = u"revision";

} // namespace

DesignPackageProperties::DesignPackageProperties(const SharedPtr<logical::package::Root>& spRoot) : _wpRoot(spRoot) {}

// The stored text is that of a signed number with the same bits.
unsigned int DesignPackageProperties::revision()
{
    const WideString zText = _text(kzRevision);
    // Reading an absent revision also stores "0"; the text held here stays empty and parses as 0.
    if (zText.isEmpty())
        revision(0);

    using Limits = std::numeric_limits<std::int32_t>;
    const long long nValue = std::strtoll(zText.utf8().c_str(), nullptr, 10);
    // "-1" comes back as 4294967295, while "3000000000" is clamped to 2147483647.
    return static_cast<unsigned int>(std::clamp<long long>(nValue, Limits::min(), Limits::max()));
}

void DesignPackageProperties::revision(unsigned int nRevision)
{
    _setText(kzRevision, std::to_string(static_cast<std::int32_t>(nRevision)));
}

WideString DesignPackageProperties::_text(const WideString& zName) const
{
    const auto spRoot = _wpRoot.lock();
    const auto* pProperties = spRoot ? spRoot->properties(false) : nullptr;
    return pProperties != nullptr ? pProperties->get(zName) : u"";
}

void DesignPackageProperties::_setText(const WideString& zName, const WideString& zText)
{
    const auto spRoot = _wpRoot.lock();
    // Once the root is gone, the write is dropped without a report.
    if (auto* pProperties = spRoot ? spRoot->properties(true) : nullptr)
        pProperties->set(zName, zText);
}

} // namespace zel
