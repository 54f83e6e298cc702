#pragma once

#include "design/package/metadata/record/Cache.h"
#include "design/package/metadata/record/Tree.h"

#include <optional>
#include <vector>

namespace zel::data {

/// Follows the writing of a document, and knows what a reader of the text so far would hold.
///
/// A derived set has copies of what its bases held when it was made, but a reader copies what they hold now. So an
/// inherited member is left out only while the two agree, and is restated otherwise. Where no restatement would give
/// the set as it is, its base is left out instead and all its members are written.
class Rereading {
public:
    /// How an item must be written.
    struct Statement {
        std::u16string zBase;
        Record::Cache::Inherited inherited; ///< What the reader has before it reads the item's attributes.
    };

    /// Of a fragment, whose top is no root, all that is marked as defined elsewhere is taken to be so.
    Rereading(IDataStore& store, Offset nTop);

    /// Nothing when the reader has the item already. Otherwise what lies in the item follows, and then `leave`.
    std::optional<Statement> enter(Offset nItem);
    void leave();

private:
    /// A set as the reader has it. Each member is represented by a record that is like it.
    struct KnownSet {
        std::u16string zBase;
        std::vector<Offset> members;
        std::unordered_map<std::u16string, std::size_t> given; ///< The places of those that came from a base.
        bool bIncluded = false;
        bool bOpen = true;
    };

    struct Frame {
        KnownSet* pSet; ///< Null for an item that holds values.
        Offset nDocument;
    };

    enum class Fit { eSame, eRestatable, eConflicting };

    /// An item, and what the reader has in its place.
    struct Pair {
        Offset nItem;
        Offset nGiven;
        bool bMayGain;
    };

    KnownSet& _open(Record::Entity set, Offset nGiven, bool bIncluded, Offset nDocument);
    KnownSet _asStored(Offset nSet) const;
    bool _derive(Offset nSet, KnownSet& known, Offset nDocument);
    void _give(KnownSet& known, Offset nSource) const;
    std::vector<Offset> _copiedFrom(Offset nSource) const;

    /// BADOFF when the reader finds nothing; no answer when it finds a set that is yet to be completed.
    std::optional<Offset> _resolve(Offset nDocument, std::u16string_view zPath) const;

    Fit _fit(std::vector<Pair> pending) const;
    Fit _pairMembers(Offset nSet, const std::vector<Offset>& given, bool bMayGain, std::vector<Pair>& pairs) const;

    IDataStore& _store;
    bool _bFragment;
    Record::Allowance _allowance;
    std::unordered_map<Offset, KnownSet> _sets;
    std::vector<Frame> _stack;
};

} // namespace zel::data
