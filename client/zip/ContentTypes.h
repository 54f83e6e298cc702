#pragma once

#include <zel/Types.h>

#include <functional>
#include <map>
#include <set>

namespace zel::client {

/// The content types of a package file: defaults by extension, and overrides by part name. Both ignore ASCII case.
class ContentTypes {
public:
    /// One default may give its type to every part, so a longer type is refused where it is read and written.
    static constexpr std::size_t knLongestType = 1024;

    /// What the caller of `read` does with an override: leaves it to the table, keeps it itself, or kept another type
    /// for the same part before.
    enum teClaim { eNotClaimed, eClaimed, eClaimedOtherwise };

    /// Offered each override, with the part name that it gives, before the table takes it.
    using Claim = std::function<teClaim(std::string_view zPartName, std::string_view zContentType)>;

    /// Adds what a document declares. Answers why it is malformed, or nothing.
    std::string read(IDataReader& reader, const Claim& claim = nullptr);

    /// Null when the part has none.
    const std::string* find(std::string_view zPartName) const;
    bool hasOverride(std::string_view zPartName) const;

    /// Whether the document that was read gives the content type, exactly as it is spelled, by default or override.
    bool declares(std::string_view zContentType) const;

    /// What a new document starts from: the same defaults, one for relationships, and no overrides.
    ContentTypes defaultsOnly() const;

    /// Declares a part's type. The first part of an extension sets its default, which keeps the document short.
    void declare(std::string_view zEntryName, std::string zContentType);
    void declareOverride(std::string_view zEntryName, std::string zContentType);

    std::string write() const;

private:
    class Reader;

    struct Declaration {
        std::string zSubject;
        std::string zContentType;
    };

    std::map<std::string, Declaration> _defaults;
    std::map<std::string, Declaration> _overrides;
    std::set<std::string, std::less<>> _declaredTypes;
};

} // namespace zel::client
