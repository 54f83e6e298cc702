#pragma once

#include <compare>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace zel::test {

/// What a design package should hold, as plain values by path. It shares no code with the library.
/// An edit that answers false is one that the library must refuse, and has changed nothing.
struct DesignModel {
    using Path = std::string;

    /// A document is the resource that holds another asset's properties or references.
    enum teKind { eComponent, eSegment, eFolder, eResource, eDocument };
    enum teProtection { ePlain, eUnlocked, eLocked };

    /// The source of the package's own links, and the type of the link to a thumbnail that is a resource of a folder.
    static constexpr const char* kzPackage = "";
    static constexpr const char* kzThumbnail = "thumbnail";

    static constexpr const char* kzProperties = ".user.xml";
    static constexpr const char* kzReferences = ".ref.xml";

    struct Element {
        teKind eKind;
        std::string zBytes;
        /// The bytes of a thumbnail that lies outside every component.
        std::optional<std::string> image;
        std::map<std::string, int> properties;
        /// Of the properties that have one.
        std::map<std::string, unsigned> units;
        std::set<std::string> references;
        /// Empty until it was asked for.
        std::string zGuid;
        /// Of a document.
        Path zOwner;
        /// Of a component.
        teProtection eProtection = ePlain;
    };

    struct Link {
        Path zSource;
        std::string zType;
        Path zTarget;

        auto operator<=>(const Link&) const = default;
    };

    static std::string nameOf(const Path& zPath) { return zPath.substr(zPath.rfind('/') + 1); }
    static Path componentOf(const Path& zPath);

    teProtection protectionOf(const Path& zPath) const { return elements.at(componentOf(zPath)).eProtection; }
    bool isLocked(const Path& zPath) const { return protectionOf(zPath) == eLocked; }

    /// The path that a child of a component, segment or folder has.
    Path childOf(const Path& zFolder, const std::string& zName) const;
    Path documentOf(const Path& zAsset, const std::string& zSuffix) const;

    bool create(const Path& zPath, teKind eKind);
    bool findOrCreateDocument(const Path& zAsset, const std::string& zSuffix);
    void removeThumbnail(const Path& zAsset);
    void destroy(const Path& zPath);

    /// Gives an element a new path in this or another model.
    bool move(const Path& zPath, DesignModel& destination, const Path& zNewPath);

    /// What a load finds after a save: no empty folder, and every protected component locked.
    DesignModel stored() const;

    /// One fact a line, sorted. What a lock hides is left out.
    std::vector<std::string> facts() const;

    std::map<Path, Element> elements;
    std::set<Link> links;

private:
    bool _isFree(const Path& zPath, teKind eKind) const;

    /// An element with everything below it, and the documents beside a resource.
    std::vector<Path> _treeOf(const Path& zPath) const;
};

} // namespace zel::test
