#include "design/package/metadata/record/Strings.h"

#include "design/package/metadata/record/Cache.h"

namespace zel::data::Record {

Strings::Strings(IDataStore& store) : Base(store, Kind::eStrings, kHeaderSize)
{
    _put(kLengthsAt, Offsets(store).offset());
}

Bytes Strings::at(std::uint32_t i) const
{
    if (count() > Cache::kShortList) {
        const auto& replaced = Cache::of(store()).texts[offset()].replaced;
        if (const auto found = replaced.find(i); found != replaced.end())
            return found->second;
    }
    return bytes().subspan(_start(i), lengths().at(i));
}

void Strings::set(std::uint32_t i, Bytes text)
{
    const std::uint32_t nCount = count();
    if (i >= nCount)
        return _append(i, text);

    const std::uint32_t nOldSize = lengths().at(i);
    if (nCount > Cache::kShortList) {
        auto& replaced = Cache::of(store()).texts[offset()].replaced;
        if (replaced.contains(i) || (text.size() != nOldSize && i + 1 < nCount)) {
            replaced.insert_or_assign(i, std::vector(text.begin(), text.end()));
            store().markChanged();
            return;
        }
    }
    _replace(_start(i), nOldSize, text);
    lengths().set(i, static_cast<std::uint32_t>(text.size()));
}

void Strings::clear()
{
    Cache::of(store()).texts.erase(offset());
    store().resize(offset(), kHeaderSize);
    lengths().resize(0);
    _put(kCountAt, std::uint32_t{0});
}

void Strings::settle()
{
    auto& texts = Cache::of(store()).texts;
    const auto found = texts.find(offset());
    if (found == texts.end() || found->second.replaced.empty())
        return;

    std::vector<std::byte> joined;
    for (std::uint32_t i = 0; i < count(); ++i) {
        const Bytes text = at(i);
        joined.insert(joined.end(), text.begin(), text.end());
    }
    _replace(kHeaderSize, bytes().size() - kHeaderSize, joined);
    for (const auto& [i, text] : found->second.replaced)
        lengths().set(i, static_cast<std::uint32_t>(text.size()));
    found->second = {};
}

Strings Strings::copy()
{
    Strings twin(store());
    for (std::uint32_t i = 0; i < count(); ++i)
        twin.set(i, at(i));
    return twin;
}

void Strings::free()
{
    store().free(lengths().offset());
    Cache::of(store()).free(offset());
}

std::size_t Strings::_start(std::uint32_t i) const
{
    const Offsets sizes = lengths();
    if (count() <= Cache::kShortList) {
        std::size_t nStart = kHeaderSize;
        while (i > 0)
            nStart += sizes.at(--i);
        return nStart;
    }

    std::vector<std::uint32_t>& starts = Cache::of(store()).texts[offset()].starts;
    if (starts.empty())
        starts.push_back(kHeaderSize);
    while (starts.size() <= i)
        starts.push_back(starts.back() + sizes.at(static_cast<std::uint32_t>(starts.size() - 1)));
    return starts[i];
}

void Strings::_append(std::uint32_t i, Bytes text)
{
    // The count comes last, so a list that cannot grow stays readable.
    const std::uint32_t nCount = count();
    Offsets sizes = lengths();
    sizes.set(i, static_cast<std::uint32_t>(text.size()));
    for (std::uint32_t nGap = nCount; nGap < i; ++nGap)
        sizes.set(nGap, kTerminatorSize);
    _write(bytes().size() + std::size_t{i - nCount} * kTerminatorSize, text);
    _put(kCountAt, i + 1);
}

} // namespace zel::data::Record
