#pragma once

#include <zel/design/metadata/IDesignProperty.h>

namespace zel {
class IDesignAsset;
}

namespace zel::data {

/// A handle on a table or a primitive of an asset's user metadata, for tools that edit its schema.
///
/// Each handle is new and the caller deletes it, through any one of its faces; the data stays. Handles on one document
/// may be used on different threads.
class ZEL_API IDesignContainer {
public:
    enum teType { ePrimitive, eTable, eArray, eMap };

    virtual ~IDesignContainer() = default;

    virtual WideString name() const = 0;
    virtual teType type() const = 0;

    /// False when the name is taken, or the item is no member of a table or a container.
    virtual bool rename(const WideString& zName) = 0;

    /// Null unless the item is a member of a table.
    ZEL_NODISCARD virtual IDesignContainer* parent() = 0;
};

/// The face of a handle on a primitive.
class ZEL_API IDesignPrimitive {
public:
    /// The same handle; null when it is on something else.
    ZEL_NODISCARD static IDesignPrimitive* to(IDesignContainer* pContainer);

    virtual ~IDesignPrimitive() = default;

    /// The same handle.
    ZEL_NODISCARD virtual IDesignContainer* container() = 0;

    /// Takes UTF-16 text with its terminator, or a value of the type's size. A binary value becomes empty.
    virtual void set(const void* pData) = 0;
};

/// The face of a handle on a table. A path is member names separated by '.'.
class ZEL_API IDesignTable {
public:
    /// The same handle; null when it is on something else.
    ZEL_NODISCARD static IDesignTable* to(IDesignContainer* pContainer);

    virtual ~IDesignTable() = default;

    /// The same handle.
    ZEL_NODISCARD virtual IDesignContainer* container() = 0;

    /// Null unless it is a primitive or a table.
    ZEL_NODISCARD virtual IDesignContainer* member(const WideString& zPath) = 0;

    /// Whether the table holds, in order, every member of the table at a path from the document's root.
    virtual bool conforms(const WideString& zDefinitionPath) = 0;

    /// Null when the name is taken, or the type is not that of a value.
    ZEL_NODISCARD virtual IDesignPrimitive* createPrimitive(const WideString& zName,
                                                            IDesignProperty::teValueType eType) = 0;

    /// Null when the name is taken. The base is only recorded: its members arrive when the document is next read.
    ZEL_NODISCARD virtual IDesignTable* createTable(const WideString& zName, const WideString& zBase = {}) = 0;

    /// False when it is absent, or an object is held on it or below it.
    virtual bool remove(const WideString& zName) = 0;

    virtual unsigned int count() const = 0;

    /// Null unless it is a primitive or a table.
    ZEL_NODISCARD virtual IDesignContainer* member(unsigned int nIndex) = 0;
};

/// The way to an asset's design handles.
class ZEL_API IDesignFrontEnd {
public:
    IDesignFrontEnd() = delete;

    /// The first table of the user metadata, which is given a "default table" if it has none.
    ZEL_NODISCARD static IDesignTable* toplevel(IDesignAsset* pAsset);
};

} // namespace zel::data
