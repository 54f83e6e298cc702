#pragma once

#include <veltrix/data/metadata/ITable.h>

namespace veltrix::platform::data::structure {

/// A walk over the children that a container had when the walk began, less those removed since.
/// It starts on the first child, and serves one thread at a time.
class ZEL_DATA_API IContainerEnumeration {
public:
    virtual ~IContainerEnumeration() = default;

    /// False at the end.
    virtual bool next() = 0;

    /// Empty at the end.
    virtual SharedPtr<IContainer> current() = 0;
};

/// A node of the tree that a data store holds: it has properties, and children with distinct names in the order they
/// were made. Names are compared exactly.
///
/// The object is a handle. It keeps the store alive, any number of them can stand for one container, and after the
/// container's removal every lookup finds nothing and every change fails. Each call is safe on any thread; a sequence
/// of calls is not atomic.
class ZEL_DATA_API IContainer : public IPropertySet {
public:
    enum teKind {
        eObject = 0, ///< Holds data, usually of a schema type.
        eGroup = 1,  ///< Only gathers other containers.
        eLink = 2    ///< Stands for something of the same name outside the store.
    };

    /// Containers and tables together nest no deeper than this.
    static constexpr unsigned kMaxDepth = 128;

    virtual WideString name() const = 0;
    virtual teKind kind() const = 0;
    virtual const SharedPtr<IDataStore>& dataStore() const = 0;

    /// Whether there are no children; properties do not count.
    virtual bool isEmpty() const = 0;
    virtual bool hasChild(const WideString& zName) const = 0;

    /// The empty name gives this container.
    virtual SharedPtr<IContainer> child(const WideString& zName) const = 0;
    virtual SharedPtr<IContainerEnumeration> children() const = 0;

    /// A child made with a type begins with a copy of the type's fields. An existing child of that kind and type is
    /// handed out as it is. Empty when the name is empty or belongs to a child of another kind or type.
    virtual SharedPtr<IContainer> createChild(teKind eKind, const WideString& zName,
                                              const ISchemaType* pType = nullptr) = 0;

    /// Removes the child with all it holds.
    virtual bool removeChild(const WideString& zName) = 0;

    /// Whether the container was made with this type, with one derived from it, or with one that may be viewed as it
    /// (`ITable::viewAs`). Having the same fields is not enough, and nothing conforms to a null type.
    virtual bool conforms(const ISchemaType* pType) const = 0;

    /// The description in one locale, such as "en-us".
    virtual WideString text(const WideString& zLocale) const = 0;
    virtual bool text(const WideString& zLocale, const WideString& zText) = 0;
};

} // namespace veltrix::platform::data::structure
