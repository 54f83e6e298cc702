#pragma once

#include "design/package/metadata/schema/Set.h"

namespace zel::data::Level_0 {

/// A set of the runtime view: a group, a node, data or a link.
class Container : public Metadata::Set {
public:
    Container(IDataStore& store, Offset nOffset) : Set(store, nOffset) {}

    /// A new record, outside any set. The base is recorded; `inherit` derives from it.
    Container(IDataStore& store, ContainerKind eKind, const WideString& zName, const WideString& zBase = {})
        : Set(store, Record::Container(store, eKind, Metadata::carriable(zName), Metadata::carriable(zBase)).offset())
    {}

    ContainerKind containerKind() const { return _view<Record::Container>().containerKind(); }
    WideString base() const { return _view<Record::Container>().base(); }
};

} // namespace zel::data::Level_0
