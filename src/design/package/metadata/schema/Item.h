#pragma once

#include "design/package/metadata/record/Entity.h"

#include <utility>

namespace zel::data::Metadata {

/// The text itself. Throws `InvalidParameterException`, quoting it, for a name or locale that a document cannot carry.
ZEL_API const WideString& carriable(const WideString& zText);

/// An object that is open on the record of one schema item.
///
/// It caches nothing, so objects on one record see each other's writes at once. It keeps its store alive, and its
/// record too: an item that is destroyed meanwhile leaves the document, and is freed with its last object. Each change
/// marks the item as local, so that it is written even if it was inherited or included.
///
/// Callers hold the store's guard, except to destroy the object.
class ZEL_API Item {
public:
    Item(IDataStore& store, Offset nOffset);
    Item(const Item&) = delete;
    Item& operator=(const Item&) = delete;
    virtual ~Item();

    IDataStore& store() const { return *_spStore; }
    Offset offset() const { return _nOffset; }
    Record::Kind kind() const { return _entity().kind(); }
    WideString name() const;

    /// The set that it is a member of; BADOFF for a root or a nested property.
    Offset parent() const { return _entity().parent(); }

    std::uint8_t flags() const { return _entity().flags(); }
    bool mandatory() const { return _entity().has(kMandatory); }
    void setMandatory(bool bMandatory);

    /// Clears kDefinedElsewhere on this item and on all that encloses it.
    void markLocal();

    /// The number of display names.
    std::uint32_t nameCount() const;

    /// The locale and the text of a display name; both empty past the end.
    std::pair<WideString, WideString> nameAt(std::uint32_t nPair) const;

    /// kNoIndex when the locale has no display name.
    std::uint32_t localeIndex(const WideString& zLocale) const;

    /// Sets the display name of a locale, and answers its index.
    std::uint32_t setName(const WideString& zName, const WideString& zLocale);

    /// Whether no other object is open on this item, or on a member below it.
    bool releasable() const;

    /// Destroys the display names and all that lies below the item.
    void clear();

    /// A copy, outside any set, without the includes, arrays and maps among its members; BADOFF for one of those.
    Offset clone() const;

protected:
    /// The record as one of the views, to read it.
    template <class View = Record::Entity>
    View _view() const
    {
        return View(store(), _nOffset);
    }

    /// The record as one of the views, to change it.
    template <class View = Record::Entity>
    View _edit()
    {
        markLocal();
        return _view<View>();
    }

private:
    Record::Entity _entity() const { return _view(); }

    SharedPtr<IDataStore> _spStore;
    Offset _nOffset;
};

} // namespace zel::data::Metadata
