#pragma once

#include "design/package/infrastructure/AbstractBoundary.h"

namespace zel::infrastructure {

/// Throws `InvalidParameterException`, saying that a boundary was made over the wrong kind of node.
[[noreturn]] ZEL_API void raiseWrongElement();

/// Throws `IllegalStateException`, saying that the element is gone, as `AbstractBoundary::requireAlive` does.
[[noreturn]] ZEL_API void raiseElementGone();

/// A boundary that offers `Interface` for a node whose data is an `Element`.
template <class Interface, class Element>
class ZEL_API Boundary : public Interface, public AbstractBoundary {
public:
    /// The handle is bound, and its data an `Element`.
    Boundary(DesignPackage& package, const SharedPtr<Node::Handle>& spHandle, DesignPackageServiceBroker& broker)
        : AbstractBoundary(package, spHandle, broker), _pElement(dynamic_cast<Element*>(_data()))
    {
        if (!_pElement)
            raiseWrongElement();
    }

    /// Lives as long as this object.
    Element& element() const { return *_pElement; }

private:
    Element* const _pElement;
};

} // namespace zel::infrastructure
