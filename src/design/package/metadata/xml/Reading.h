#pragma once

#include "design/package/metadata/record/Tree.h"

#include <limits>
#include <memory>
#include <optional>
#include <vector>

namespace zel {
class IDesignPackage;
struct MetadataSettings;
} // namespace zel

namespace zel::data {

/// The reading of one metadata document with all that it includes: what the parsers of those documents share.
/// The caller holds the store's guard.
class Reading {
public:
    /// What includes and bases may add to one document.
    static constexpr std::uint64_t kMaxGrowth = 256 * 1024 * 1024;
    /// How deep includes may nest.
    static constexpr std::size_t kMaxIncludeDepth = 32;

    enum class Outcome {
        eWhole,      ///< It was read to its end, though elements may have been refused.
        eIncomplete, ///< Writing the store back would lose some of it: it is cut short, or an element or value is
                     ///< refused.
        eForeign     ///< It is XML of another vocabulary.
    };

    /// Includes are looked for in the package first, by default the one whose part the store stands in for. The
    /// location is the document's own, if it has one. The budget is what the reading may cost in all, roughly in bytes
    /// of memory: its documents, and what their includes and bases add.
    Reading(IDataStore& store, IDesignPackage* pPackage, const WideString& zLocation = {},
            std::uint64_t nBudget = std::numeric_limits<std::uint64_t>::max());

    /// Opens and closes the reader. Given an include, the document's items become its members.
    Outcome read(IDataReader& reader, Offset nInclude = BADOFF);

    /// Reads the document that an include names: a part of the package or, where the settings allow it, a file. One
    /// that cannot be found or read whole, or that leads back to a document being read, is empty after a report.
    /// Answers why it was refused, or null.
    const char* readInclude(Offset nInclude);

    /// An include was left empty since its document could not be read whole.
    bool lacksIncludes() const { return _bLacksIncludes; }

    IDataStore& store() const { return _store; }
    /// What includes and bases may still add.
    Record::Allowance& allowance() { return _allowance; }
    /// What the reading may still cost.
    Record::Allowance& budget() { return _budget; }

    /// What the reading has cost so far.
    std::uint64_t spent() const { return _nBudget - _budget.left(); }

    /// It was cut short since it would cost more than its budget.
    bool isOverBudget() const { return _budget.left() == 0; }

    /// Notes that something is left out for its size, and answers the error's text.
    const char* overgrown();

    /// Writes a line to the standard error stream.
    static void message(std::string_view zText);

private:
    /// A document that can be included, or why there is none.
    struct Source {
        WideString zIdentity;
        std::unique_ptr<IDataReader> pReader;
        const char16_t* zRefusal = nullptr;
    };

    Source _locate(const WideString& zLocation) const;
    void _empty(Offset nInclude, const WideString& zReason);
    void _report(Offset nInclude, const WideString& zReason, const WideString& zOutcome);

    IDataStore& _store;
    IDesignPackage* _pPackage;
    const MetadataSettings& _settings;
    std::vector<WideString> _openDocuments;
    std::uint64_t _nBudget;
    Record::Allowance _budget{_nBudget};
    Record::Allowance _allowance{kMaxGrowth, &_budget};
    bool _bOvergrown = false;
    bool _bLacksIncludes = false;
};

} // namespace zel::data
