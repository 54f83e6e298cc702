#pragma once

#include "design/package/infrastructure/AbstractBoundary.h"
#include "design/package/infrastructure/StateClaim.h"

#include <zel/design/IDesignAsset.h>
#include <zel/design/infrastructure/Component.h>

#include <deque>
#include <memory>
#include <vector>

namespace zel::infrastructure {

/// An element with all that shares its fate: everything below a folder, segment or component, and the metadata parts
/// that lie beside a resource. It is a flat list, so that no depth of nesting can exhaust the stack.
class ElementTree {
public:
    static constexpr std::size_t knNoParent = ~std::size_t{0};

    struct Element {
        std::unique_ptr<AbstractBoundary> pBoundary;
        /// The index of the folder that holds it, when that is in the tree.
        std::size_t nParent;
    };

    enum teExtent {
        eWhole,    ///< loads what is still only stored
        eContents, ///< the same without the folder itself, so that each of its children is a top
        eInNetwork ///< loads nothing
    };

    enum teAccess {
        eLook,
        /// Keeps others from editing, destroying or adding to any of the elements for the tree's lifetime. Throws
        /// `ThreadException` when another operation is destroying or moving one of them.
        eClaim
    };

    explicit ElementTree(AbstractBoundary& top, teExtent eExtent = eWhole, teAccess eAccess = eLook);

    /// The top comes first, and a folder before what it holds. A top has no parent, nor has a part beside it.
    const std::vector<Element>& elements() const { return _elements; }

    /// Calls `visit` with each component, segment and resource as an `IDesignAsset`.
    template <class Visit>
    void forEachAsset(Visit visit) const
    {
        for (const Element& element : _elements) {
            if (auto* pIAsset = dynamic_cast<IDesignAsset*>(element.pBoundary.get()))
                visit(*pIAsset);
        }
    }

    /// The parts of the assets, with those that exist only for one of them: its GUID part and its password part.
    std::vector<WideString> partNames() const;

    /// Takes the claimed elements out of the package, with their parts and every relationship to these.
    void destroy();

private:
    void _add(const SharedPtr<Node::Handle>& spNode, std::size_t nParent);
    void _addChildren(Node::Handle& folder, std::size_t nParent);
    void _addMetadataBesideTop();
    void _eraseAsset(AbstractBoundary& boundary);

    PackageDriver& _driver;
    const teExtent _eExtent;
    const teAccess _eAccess;
    std::vector<Element> _elements;
    std::deque<StateClaim> _claims;
};

/// What a claim raises for an element of a tree that another operation is destroying or moving. Each is defined beside
/// the operation that destroys such an element.
extern const Message kComponentBusy;
extern const Message kSegmentBusy;
extern const Message kResourceBusy;
extern const Message kFolderBusy;

/// The nodes of a component, segment, folder or resource and of all below it, as `ElementTree` lists its elements with
/// `eWhole` but without making their boundaries: the stored contents of each asset loaded, a folder before what it
/// holds. Empty when the node is gone.
NodeList loadedNodes(PackageDriver& driver, const SharedPtr<Node::Handle>& spTop);

/// A boundary of the class that suits the bound node of a component, segment, folder or resource.
std::unique_ptr<AbstractBoundary> makeBoundary(PackageDriver& driver, const SharedPtr<Node::Handle>& spNode);

/// The component that a bound node is, or lies below; empty when there is none.
SharedPtr<Component> enclosingComponent(SharedPtr<Node::Handle> spNode);

/// Whether the component that a bound node is, or lies below, is protected.
bool liesInProtectedComponent(const SharedPtr<Node::Handle>& spNode);

/// Destroys a component, segment, folder or resource. When it is refused nothing has changed.
void destroyElement(AbstractBoundary& element, ElementTree::teExtent eExtent = ElementTree::eWhole);

} // namespace zel::infrastructure
