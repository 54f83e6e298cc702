#pragma once

#include <optional>
#include <string>
#include <string_view>

/// How the absolute names of parts, in UTF-8, and the names of ZIP entries stand for each other.
namespace zel::client::entryName {

inline constexpr std::string_view kzContentTypes = "[Content_Types].xml";

/// The package itself as a source of relationships: its logical name, and its name among the entries.
inline constexpr std::string_view kzPackageSource = "/";
inline constexpr std::string_view kzPackageEntry = "";

/// What starts the query or the fragment of a URI, which a part name has not.
inline constexpr std::string_view kzPathEnds = "?#";

/// Names that are equal but for ASCII case are the same name, and have the same key.
std::string key(std::string_view zName);

/// Undoes percent-encoding. A text that is not properly encoded UTF-8 is taken as it stands.
std::string decode(std::string_view zText);

std::string fromPartName(std::string_view zPartName);

/// Nothing for a name that no part may have, such as one with a ".." segment.
std::optional<std::string> toPartName(std::string_view zEntryName);

/// The entry that holds the relationships of another.
std::string relationshipsOf(std::string_view zEntryName);

/// The entry whose relationships this one holds; nothing when it holds none.
std::optional<std::string> sourceOf(std::string_view zEntryName);

/// The target of an internal relationship to that entry.
std::string targetFor(std::string_view zEntryName);

/// The part name that an internal relationship's target stands for.
std::string resolve(std::string_view zSourceName, std::string_view zTarget);

} // namespace zel::client::entryName
