#pragma once

#include <veltrix/core/thread/Mutex.h>
#include <zel/logical/datasource/DataSourceSet.h>
#include <zel/logical/package/Folder.h>
#include <zel/logical/package/Part.h>
#include <zel/logical/package/RelationshipSource.h>
#include <zel/logical/package/RootProperties.h>
#include <zel/logical/package/bridge/IBridgeFactory.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace veltrix::platform::core::storage::cache {
class CacheContainer;
}

namespace veltrix::platform::core::crypto {
class IProvider;
}

namespace veltrix::platform::core::tracer {
class ISink;
}

namespace zel::logical::package {

class FolderTree;
class PartRegistry;
class PropertiesKeeper;
class SecurityKeeper;
class ThumbnailCounter;

namespace signature {
class ISignature;
class ISignatureRequest;
} // namespace signature

/// One logical package: its folder "/", the source of the package relationships, and the keeper of every part, folder
/// and relationship. Objects are made when first asked for; whatever is stored is asked of the client's back end.
/// Hold it in a `SharedPtr` and open it once, with `open` or `openStored`. After that it is safe on any thread.
class ZEL_API Root : public Folder, public RelationshipSource {
public:
    using CacheContainer = core::storage::cache::CacheContainer;

    /// The factory stays the client's; without one the package lives in memory only. The package set makes the data
    /// sources of stored parts, the working set those of parts that are written to.
    Root(bridge::IBridgeFactory* pBridgeFactory, std::unique_ptr<datasource::DataSourceSet> pPackageSet,
         std::unique_ptr<datasource::DataSourceSet> pWorkingSet);
    ~Root() override;

    SharedPtr<Root> root() const override;
    const WideString& name() const override;
    bool isRoot() const override;

    /// The parts that own a relationship of the type. A part whose relationships cannot be read is reported and passed.
    /// The caller deletes the enumeration.
    virtual PartEnumeration* partsByRelationshipType(const WideString& zType);

    /// @name Life and links
    /// @{
    /// Starts a new, empty package.
    void open();

    /// Starts on the package that the factory's back end holds.
    void openStored();

    /// Null before the root is opened.
    ZEL_NODISCARD bridge::IPackage* backEnd() const { return _pBackEnd; }
    ZEL_NODISCARD bridge::IBridgeFactory* _bridgeFactory() const { return _pBridgeFactory; }

    /// The working set, which the root keeps.
    datasource::DataSourceSet* dataSourceSet() const { return _pWorkingSet.get(); }

    /// The cache of a platform package; empty unless one was set.
    SharedPtr<CacheContainer> cacheContainer() const;
    void cacheContainer(const SharedPtr<CacheContainer>& spContainer);

    bool isOpenForWriting() const;

    /// Gives up all caching first; false when a cached data source is in use.
    bool reOpenForWriting();
    bool reOpenForReading();
    /// @}

    /// @name Parts and relationship containers
    /// @{
    /// The part of an absolute name, always the same object; empty when there is none.
    SharedPtr<Part> part(const WideString& zName);

    /// The part goes together with its password part, its own relationships and those that lead to it.
    void removePart(const WideString& zName);
    using Folder::removePart;

    /// Empty when the source has no relationships, unless `bCreate` is set.
    SharedPtr<RelationshipContainer> relationshipContainer(const WideString& zSourceName, bool bCreate);

    /// Whether a stored part was removed, so that a stored relationship that nobody has loaded may have lost its
    /// target. Until one is, an unchanged container holds just what is stored.
    bool hasRemovedStoredParts() const;

    /// Runs `use` while no part is being made. A back end hears of a part before the part has its stored bytes, so
    /// whoever lists the parts that it heard of lists them here to meet only whole ones.
    void whileNoPartIsMade(const std::function<void()>& use) const;
    /// @}

    /// @name Folders
    /// @{
    /// The folder of an absolute path. `bCreate` makes it, and its parents, when missing; as `findOrCreateFolder`, it
    /// then finds a folder whose name differs only in ASCII case, and makes none beside it.
    SharedPtr<Folder> folder(const WideString& zPath, bool bCreate);
    using Folder::folder;

    /// The folder that holds a part or folder of that name, made when missing; empty for "/".
    SharedPtr<Folder> parentFolder(const WideString& zName);

    /// Removes the folder and everything below it. "/" cannot be removed.
    void removeFolder(const WideString& zPath);
    using Folder::removeFolder;
    /// @}

    /// @name Thumbnail
    /// @{
    /// The target of the package's thumbnail relationship; empty when there is none.
    SharedPtr<Part> thumbnail();

    /// Replaces that relationship; an empty pointer removes it.
    void thumbnail(const SharedPtr<Part>& spThumbnail);

    /// The folder "thumbnails", made when missing.
    SharedPtr<Folder> thumbnailFolder();

    /// How many sources are known to use a part of that short name as their thumbnail.
    std::int64_t thumbnailUseCount(const WideString& zShortName) const;
    void _countThumbnailUse(const WideString& zShortName, std::int64_t nUses = 1);
    void _uncountThumbnailUse(const WideString& zShortName);
    /// @}

    /// @name Core properties
    /// @{
    /// The core properties, which the root keeps; null when there are none, unless `bCreate` is set.
    RootProperties* properties(bool bCreate);

    /// For the back end, while it loads the core properties.
    void adoptProperties(RootProperties::Values values);

    /// Whether `properties` has made or loaded them yet.
    bool hasProperties() const;
    /// @}

    /// @name Security and signatures
    /// @{
    /// What protected parts and signatures compute with; empty until set.
    SharedPtr<core::crypto::IProvider> cryptoProvider() const;
    void cryptoProvider(const SharedPtr<core::crypto::IProvider>& spProvider);

    /// Of every signature part: a part of another type is never read, nor removed, as a signature.
    static constexpr const char16_t* kzSignatureType =
        u"application/vnd.openxmlformats-package.digital-signature-xmlsignature+xml";

    /// Hears what is wrong with signature documents. It stays the caller's and must outlive them; null for none.
    void _setHostWord(core::tracer::ISink* pSink);

    /// The part that relates the signature parts; empty when there is none, unless `bCreate` is set. Only one thread
    /// at a time may create it.
    SharedPtr<Part> findDSOriginPart(bool bCreate);

    /// Reads every signature part anew, reporting and skipping one that does not parse, cannot be read, lies under a
    /// password or has another type. The caller deletes the enumeration.
    IEnumeration<SharedPtr<signature::ISignature>>* signatures();

    /// A new, empty request, the caller's until it is queued.
    ZEL_NODISCARD signature::ISignatureRequest* createSignatureRequest() const;

    /// Takes the request over: the root deletes it when it is removed, or with the root, and its maker must not delete
    /// it. Every save writes it until then. The queue holds the request itself, not a loan, because its maker may be
    /// gone before the save that writes it.
    void addSignatureRequest(signature::ISignatureRequest* pRequest);
    void removeSignatureRequest(const signature::ISignatureRequest* pRequest);

    /// In the order they were queued.
    std::vector<SharedPtr<signature::ISignatureRequest>> signatureRequests() const;
    /// @}

private:
    friend class Folder;
    friend class Part;
    friend class RelationshipContainer;
    friend class RelationshipSource;

    void _attachBackEnd();

    SharedPtr<Part> _createPart(const WideString& zName, const WideString& zContentType, bool bStored);
    void _dropPart(const SharedPtr<Part>& spPart) ZEL_REQUIRES(*_spTreeMutex);
    void _forgetPart(Part& part);

    /// Asks again, under the containers' lock, whether the source still belongs to the root, so that a container made
    /// for a part that was just removed cannot pass to its namesake.
    SharedPtr<RelationshipContainer> _containerOf(const RelationshipSource& source, bool bCreate);
    SharedPtr<RelationshipContainer> _cachedContainer(const WideString& zSourceName) const;
    bool _wasRemoved(const WideString& zStoredName) const;

    /// False only when the part surely has no password relationship, found out without loading its stored relationships
    /// where that can be: a stored one binds nothing in a package that declares no password part and has none beside
    /// it.
    bool _mayHavePasswordRelationship(const WideString& zPartName);
    /// Whether the back end may hold a password part at all, by its content type or by its name, asked once: parts only
    /// ever leave the back end, so once it holds none it never will.
    bool _backEndMayHoldPasswordParts();
    /// `part` for the name of the password part of that part.
    SharedPtr<Part> _passwordPartBeside(const WideString& zPartName);

    void _replaceThumbnail(RelationshipSource& source, const SharedPtr<Part>& spThumbnail);

    SharedPtr<Folder> _digitalSignatureFolder();

    SharedPtr<Folder> _linkFolder(Part& part);
    SharedPtr<Folder> _createFolder(Folder& parent, const WideString& zPath, bool bLazy) ZEL_REQUIRES(*_spTreeMutex);
    void _loadFolderParts(Folder& folder) ZEL_REQUIRES(*_spTreeMutex);
    void _loadSubFolders(Folder& parent) ZEL_REQUIRES(*_spTreeMutex);

    bridge::IBridgeFactory* const _pBridgeFactory;
    bridge::IPackage* _pBackEnd = nullptr;
    enum teAnswer : std::uint8_t { eNotAsked, eNo, eYes };
    std::atomic<teAnswer> _eBackEndHoldsPasswordParts{eNotAsked};

    /// Replaced only under the parts' mutex, when `reOpenForWriting` gives up caching.
    std::unique_ptr<datasource::DataSourceSet> _pPackageSet;
    const std::unique_ptr<datasource::DataSourceSet> _pWorkingSet;

    // Each role keeps its state behind a mutex of its own, which states the order of locks beside it: the
    // properties', the thumbnails', the folders' (which the tree shares with every folder), the parts', the
    // containers' and the security's, with a relationship container's after the parts'.
    const std::unique_ptr<PropertiesKeeper> _pProperties;
    const std::unique_ptr<ThumbnailCounter> _pThumbnails;
    const std::unique_ptr<FolderTree> _pTree;
    const std::unique_ptr<PartRegistry> _pParts;
    const std::unique_ptr<SecurityKeeper> _pSecurity;
};

/// Makes a part in the folder "thumbnails" of the package that `spFolder` belongs to. Empty when the name is in use.
ZEL_API SharedPtr<Part> createThumbnailPart(const SharedPtr<Folder>& spFolder, const WideString& zName,
                                            const WideString& zContentType);

} // namespace zel::logical::package
