#pragma once

#include <veltrix/core/TContainerEnumeration.h>
#include <zel/design/DesignPackage.h>
#include <zel/design/infrastructure/Nodes.h>

#include <algorithm>
#include <functional>
#include <string>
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
    std::vector<std::pair<WideString, SharedPtr<Node::Handle>>> entries;
    entries.reserve(nodes.size());
    for (SharedPtr<Node::Handle>& spNode : nodes) {
        WideString zText = std::invoke(text, *spNode->as<Element>());
        entries.emplace_back(std::move(zText), std::move(spNode));
    }
    // The texts of a folder's assets mostly share a long beginning, which the sort need not compare again and again.
    std::size_t nShared = entries.empty() ? 0 : entries.front().first.view().size();
    std::size_t nTails = 0;
    for (const auto& entry : entries) {
        const std::u16string_view zText = entry.first.view();
        nShared = std::ranges::mismatch(zText.substr(0, nShared), entries.front().first.view()).in1 - zText.begin();
        nTails += zText.size();
    }
    // The texts lie wherever their elements were made, so the sort compares copies of the rest side by side; and it
    // moves small keys, which cost less than texts and counted pointers.
    std::u16string zTails;
    zTails.reserve(nTails - nShared * entries.size());
    std::vector<std::pair<std::u16string_view, std::size_t>> order;
    order.reserve(entries.size());
    for (const auto& entry : entries) {
        const std::size_t nStart = zTails.size();
        zTails += entry.first.view().substr(nShared);
        order.emplace_back(std::u16string_view(zTails).substr(nStart), order.size());
    }
    std::ranges::sort(order, {}, [](const auto& key) { return key.first; });
    std::ranges::transform(order, nodes.begin(),
                           [&](const auto& key) { return std::move(entries[key.second].second); });
    return nodes;
}

} // namespace zel::infrastructure
