#pragma once

#include <veltrix/core/TContainerEnumeration.h>
#include <zel/design/DesignPackage.h>
#include <zel/design/infrastructure/Nodes.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace zel::infrastructure {

/// A new `BoundaryClass`, the caller's, over a bound node; null without a node or when that holds no such element.
template <class BoundaryClass>
BoundaryClass* newBoundary(DesignPackage& package, const SharedPtr<Node::Handle>& spNode)
{
    if (!spNode || !spNode->as<typename BoundaryClass::Element>())
        return nullptr;
    return new BoundaryClass(package, spNode, package.broker());
}

/// A new enumeration, the caller's, that makes a `BoundaryClass` over one of the bound nodes each time it is asked for
/// an item. `BoundaryClass::Interface` names what the client gets.
template <class BoundaryClass, class Interface = typename BoundaryClass::Interface>
IEnumeration<Interface*>* enumerateBoundaries(DesignPackage& package, NodeList nodes)
{
    return veltrix::platform::enumerate<IEnumeration<Interface*>>(
        std::move(nodes), [&package, &broker = package.broker()](const SharedPtr<Node::Handle>& spNode) -> Interface* {
            return new BoundaryClass(package, spNode, broker);
        });
}

/// Puts bound nodes that hold an `Element` in the order of a text of theirs, which is taken once for each.
template <class Element, class Text>
NodeList sortedBy(NodeList nodes, Text text)
{
    std::vector<WideString> texts;
    texts.reserve(nodes.size());
    for (const SharedPtr<Node::Handle>& spNode : nodes)
        texts.push_back(std::invoke(text, *spNode->as<Element>()));
    // The texts of a folder's assets mostly share a long beginning, which the sort need not compare again and again.
    std::size_t nShared = texts.empty() ? 0 : texts.front().length();
    std::size_t nTails = 0;
    for (const WideString& zEntry : texts) {
        const std::u16string_view zText = zEntry.view();
        nShared = std::ranges::mismatch(zText.substr(0, nShared), texts.front().view()).in1 - zText.begin();
        nTails += zText.size();
    }
    // The texts lie wherever their elements were made, so the sort compares copies of the rest side by side, each
    // ended by a 0; and it moves small keys, which cost less than texts and counted pointers. A key holds the first
    // units of its rest as one number, which settles most comparisons without a look at the texts: a missing unit
    // counts as 0, which no name holds, so a shorter text still comes first.
    struct Key {
        std::uint64_t nHead;
        std::uint32_t nStart;
        std::uint32_t nNode;
    };
    constexpr std::size_t knHeadUnits = 4;
    const auto headOf = [](std::u16string_view zTail) {
        std::uint64_t nHead = 0;
        for (std::size_t n = 0; n < knHeadUnits; ++n)
            nHead = nHead << 16 | (n < zTail.size() ? zTail[n] : 0);
        return nHead;
    };
    std::u16string zTails;
    zTails.reserve(nTails - nShared * texts.size() + texts.size());
    std::vector<Key> order;
    order.reserve(texts.size());
    for (const WideString& zText : texts) {
        const std::u16string_view zTail = zText.view().substr(nShared);
        if (zTails.size() > UINT32_MAX)
            throw std::length_error("sortedBy");
        order.push_back(
            {headOf(zTail), static_cast<std::uint32_t>(zTails.size()), static_cast<std::uint32_t>(order.size())});
        zTails += zTail;
        zTails += u'\0';
    }
    std::vector<WideString>().swap(texts);

    std::ranges::sort(order, [&](const Key& left, const Key& right) {
        if (left.nHead != right.nHead)
            return left.nHead < right.nHead;
        return std::u16string_view(zTails.data() + left.nStart) < std::u16string_view(zTails.data() + right.nStart);
    });
    std::u16string().swap(zTails);

    // The nodes move to their places along the cycles of the order, in the list they came in, which takes no second
    // list at the moment when a folder's whole contents are in memory. A key that is in its place says so.
    for (std::uint32_t nStart = 0; nStart < order.size(); ++nStart) {
        if (order[nStart].nNode == nStart)
            continue;
        SharedPtr<Node::Handle> spFirst = std::move(nodes[nStart]);
        for (std::uint32_t nAt = nStart;;) {
            const std::uint32_t nFrom = std::exchange(order[nAt].nNode, nAt);
            if (nFrom == nStart) {
                nodes[nAt] = std::move(spFirst);
                break;
            }
            nodes[nAt] = std::move(nodes[nFrom]);
            nAt = nFrom;
        }
    }
    return nodes;
}

} // namespace zel::infrastructure
