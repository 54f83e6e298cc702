/*
 * Provides a resource and a component that implement the design interfaces without any of the
 * library's own classes behind them, so that tests can pass in objects the library did not make. A
 * template over the interface holds the answers that both kinds share, and each final struct adds
 * its identity and the members of its own kind. None of them has a field, so setters drop their
 * argument and each call answers the same whatever came before.
 */
#pragma once

#include <zel/design/IDesignComponent.h>
#include <zel/design/IDesignResource.h>

namespace zel::test {

/// What an asset that another library made answers: nothing, to everything.
template <class Interface>
struct StrangerAsset : Interface {
    using teValueType = IDesignAsset::teValueType;

    // Null here means that nothing was made, so there is no object for the caller to release.
    IDesignReference* createReference(const WideString&) override { return nullptr; }
    // The enumerations are null too, not empty ones, so a caller must check the pointer before it
    // iterates.
    IDesignReferenceEnumeration* enumerateReferences() override { return nullptr; }
    IDesignResource* thumbnail() override { return nullptr; }
    void thumbnail(IDesignResource*) override {}
    // All strangers share the nil GUID, so it cannot tell one from another.
    ZELUUID guid() override { return ZELUUID::nil(); }
    bool isProtected() override { return false; }
    unsigned compression() override { return 0; }
    void compression(unsigned) override {}
    // False reports that nothing was added, and no link to the other asset is kept.
    bool addRelationship(IDesignAsset*, const WideString&) override { return false; }
    bool removeRelationship(IDesignAsset*, const WideString&) override { return false; }
    IDesignResource* createRelatedResource(const WideString&, const WideString&, const WideString&) override
    {
        return nullptr;
    }
    IDesignResourceEnumeration* enumerateRelatedResources() override { return nullptr; }
    IDesignResourceEnumeration* findRelatedResourceByType(const WideString&) override { return nullptr; }
    IDesignSegmentEnumeration* enumerateRelatedSegments() override { return nullptr; }
    IDesignSegmentEnumeration* findRelatedSegmentByType(const WideString&) override { return nullptr; }
    // The alias above is needed for this signature: in a template, an unqualified name is not
    // looked up in a base that depends on the parameter.
    IDesignProperty* createPrimitive(const WideString&, teValueType) override { return nullptr; }
    IDesignProperty* createArray(const WideString&, teValueType) override { return nullptr; }
    IDesignProperty* createMap(const WideString&, teValueType, teValueType) override { return nullptr; }
    IDesignPropertyTable* createTable(const WideString&) override { return nullptr; }
    IDesignProperty* findProperty(const WideString&) override { return nullptr; }
    IDesignPropertyEnumeration* enumerateProperties() override { return nullptr; }
    bool removeProperty(const WideString&) override { return false; }
    bool renameProperty(const WideString&, const WideString&) override { return false; }
};

/// A resource that another library made, which claims the URI of a thumbnail.
struct Stranger final : StrangerAsset<IDesignResource> {
    // URI and name are left out of the template because they differ by kind; here the name is the
    // last piece of the URI.
    WideString URI() const override { return u"/thumbnails/stranger.png"; }
    WideString name() const override { return u"stranger.png"; }
    WideString type() const override { return u"image/png"; }
    IDataReader* createDataReader(std::size_t) override { return nullptr; }
    IDataReadStream* createDataReadStream(std::size_t) override { return nullptr; }
    IDataWriter* createDataWriter() override { return nullptr; }
    IDataStream* createDataStream() override { return nullptr; }
    // A length of zero agrees with the null readers above: there are no bytes to get.
    std::int64_t length() override { return 0; }
};

/// A component that another library made, which claims the URI of component c of class K.
struct StrangerComponent final : StrangerAsset<IDesignComponent> {
    // The URI is put together from the two answers below, class K and name c, as "/K/c". Code that
    // compares URIs alone would take this object for a component of the package with that URI.
    WideString URI() const override { return u"/K/c"; }
    WideString name() const override { return u"c"; }
    WideString className() const override { return u"K"; }
    IDesignResource* createResource(const WideString&, const WideString&, std::int64_t) override { return nullptr; }
    void destroyResource(const WideString&) override {}
    IDesignResourceEnumeration* enumerateResources() override { return nullptr; }
    IDesignResource* findResource(const WideString&) override { return nullptr; }
    IDesignResourceEnumeration* enumerateResourcesByType(const WideString&) override { return nullptr; }
    IDesignFolder* createFolder(const WideString&) override { return nullptr; }
    void destroyFolder(const WideString&) override {}
    // The move is dropped without an error, and the URI stays "/K/c".
    void move(IDesignFolder*) override {}
    IDesignFolderEnumeration* enumerateFolders() override { return nullptr; }
    IDesignFolder* findFolder(const WideString&) override { return nullptr; }
    IDesignSegment* createSegment(const WideString&) override { return nullptr; }
    IDesignSegmentEnumeration* enumerateSegments() override { return nullptr; }
    IDesignSegment* findSegment(const WideString&) override { return nullptr; }
};

} // namespace zel::test
