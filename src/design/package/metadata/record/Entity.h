#pragma once

#include "design/package/metadata/record/Base.h"

#include <zel/design/metadata/IRuntimeContainer.h>

namespace zel::data {

/// Bits of an item's flags.
inline constexpr std::uint8_t kMandatory = 1;
/// The item came from an included document or a base definition, and is not written back.
inline constexpr std::uint8_t kDefinedElsewhere = 2;

using ContainerKind = IRuntimeContainer::teKind;

namespace Record {

/// The record of any schema item: a fixed header that holds the lengths of its texts, then those texts.
class Entity : public Base {
public:
    /// Where the parts of one kind of record lie.
    struct Layout {
        std::uint8_t nHeaderSize;
        std::uint8_t nLengthsAt; ///< The texts' lengths stand side by side from here, in the order of the texts.
        std::uint8_t nTexts;
        std::uint8_t nNameField; ///< Which of the texts is the name.
    };

    Entity(IDataStore& store, Offset nOffset) : Base(store, nOffset) {}

    const Layout& layout() const;

    /// The set that the item is a member of.
    Offset parent() const { return _get(kParentAt); }
    void setParent(Offset nParent) { _put(kParentAt, nParent); }

    /// How many item objects are open on the record. Setting it is no change to the store.
    std::uint32_t usage() const { return _get(kUsageAt); }
    void setUsage(std::uint32_t nUsage);

    /// The strings record of the display names.
    Offset names() const { return _get(kNamesAt); }
    void setNames(Offset nNames) { _put(kNamesAt, nNames); }

    std::uint8_t flags() const { return _get<std::uint8_t>(kFlagsAt); }
    bool has(std::uint8_t nFlag) const { return (flags() & nFlag) != 0; }
    void setFlag(std::uint8_t nFlag, bool bOn);

    /// Of a set: the offsets record of its members.
    Offset members() const { return _get(kMembersAt); }
    void setMembers(Offset nMembers) { _put(kMembersAt, nMembers); }

    Bytes storedName() const { return textAt(layout().nNameField); }
    std::u16string name() const { return textOf(storedName()); }

    /// For a member of a set, go through Members::rename.
    void setName(std::u16string_view zName);

    std::uint32_t textLength(unsigned nField) const { return _get(layout().nLengthsAt + nField * kWordSize); }

    /// Given the number of texts: the position of what follows them.
    std::size_t textPosition(unsigned nField) const;
    Bytes textAt(unsigned nField) const { return bytes().subspan(textPosition(nField), textLength(nField)); }
    void setText(unsigned nField, Bytes stored);

protected:
    /// A new record with its name, and with room for nTail more zero bytes.
    Entity(IDataStore& store, Kind eKind, std::u16string_view zName, std::size_t nTail = 0);

    /// An empty text is stored as an absent one.
    void _setOptionalText(unsigned nField, std::u16string_view zText);

private:
    static constexpr std::size_t kParentAt = 1;
    static constexpr std::size_t kUsageAt = 5;
    static constexpr std::size_t kNamesAt = 9;
    static constexpr std::size_t kFlagsAt = 13;
    static constexpr std::size_t kMembersAt = 14;
};

/// The top of a document.
class Root : public Entity {
public:
    /// A new record.
    Root(IDataStore& store, std::u16string_view zName) : Entity(store, Kind::eRoot, zName) {}
};

/// An included document.
class Include : public Entity {
public:
    Include(IDataStore& store, Offset nOffset) : Entity(store, nOffset) {}

    /// A new record.
    Include(IDataStore& store, std::u16string_view zName, std::u16string_view zLocation);

    std::u16string location() const { return textOf(textAt(kLocationField)); }

private:
    static constexpr unsigned kLocationField = 1;
};

/// A table or a container: a set that may derive from base definitions.
class Derivable : public Entity {
public:
    Derivable(IDataStore& store, Offset nOffset) : Entity(store, nOffset) {}

    /// The paths of the definitions, separated by ';'.
    std::u16string base() const { return textOf(textAt(kBaseField)); }

protected:
    Derivable(IDataStore& store, Kind eKind, std::u16string_view zName, std::u16string_view zBase);

private:
    static constexpr unsigned kBaseField = 1;
};

/// A set of the runtime view.
class Container : public Derivable {
public:
    Container(IDataStore& store, Offset nOffset) : Derivable(store, nOffset) {}

    /// A new record.
    Container(IDataStore& store, ContainerKind eKind, std::u16string_view zName, std::u16string_view zBase);

    ContainerKind containerKind() const { return _get<ContainerKind>(kContainerKindAt); }

private:
    static constexpr std::size_t kContainerKindAt = 18;
};

} // namespace Record
} // namespace zel::data
