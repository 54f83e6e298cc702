/*
 * Ties a package together: it attaches the back end, hands out and removes parts, and passes work
 * on folders, thumbnails, properties and relationship containers to keeper objects. Either open or
 * openStored attaches the back end, and until then part finds only cached parts. A part is looked
 * up in the registry, then in the back end, and is made by _createPart. Removal goes the other
 * way, through back end, registry and folder. Several mutexes guard separate state, and removePart
 * takes the tree's before the parts'.
 */
#include "logical/package/FolderTree.h"
#include "logical/package/PartRegistry.h"
#include "logical/package/PasswordPartBinding.h"
#include "logical/package/Path.h"
#include "logical/package/PropertiesKeeper.h"
#include "logical/package/SecurityKeeper.h"
#include "logical/package/ThumbnailCounter.h"

#include <veltrix/core/TContainerEnumeration.h>
#include <veltrix/core/memory/Ownership.h>
#include <zel/logical/RelationshipTypes.h>
#include <zel/logical/datasource/CachingDataSourceSet.h>
#include <zel/logical/package/RelationshipContainer.h>
#include <zel/logical/package/Root.h>

namespace zel::logical::package {
namespace {

using datasource::DataSourceSet;

constexpr Message kAlreadyOpen{"The package is already open", "zel::logical::package::Root::open",
                               "src/logical/Package/Root", 1};

constexpr std::u16string_view kzThumbnailFolder = u"thumbnails";

/// Every reader of a part asks after password parts, so their type is made once.
const WideString& passwordType()
{
    static const WideString kzType(PasswordPartBinding::kzContentType);
    return kzType;
}

} // namespace

// The keepers of properties, tree and parts get a reference to a root that is still being built,
// so their constructors may store it but must not call into it. No back end is made here.
Root::Root(bridge::IBridgeFactory* pBridgeFactory, std::unique_ptr<DataSourceSet> pPackageSet,
           std::unique_ptr<DataSourceSet> pWorkingSet)
    : Folder(path::kzRoot, nullptr, true),
      _pBridgeFactory(pBridgeFactory),
      _pPackageSet(std::move(pPackageSet)),
      _pWorkingSet(std::move(pWorkingSet)),
      _pProperties(std::make_unique<PropertiesKeeper>(*this)),
      _pThumbnails(std::make_unique<ThumbnailCounter>()),
      _pTree(std::make_unique<FolderTree>(*this, *_spTreeMutex)),
      _pParts(std::make_unique<PartRegistry>(*this)),
      _pSecurity(std::make_unique<SecurityKeeper>())
{}

Root::~Root() = default;

// Const methods such as createSignatureRequest need an owning pointer to a mutable root, hence the
// cast.
SharedPtr<Root> Root::root() const
{
    return SharedPtr<Root>(const_cast<Root*>(this));
}

const WideString& Root::name() const
{
    return Folder::name();
}

bool Root::isRoot() const
{
    return true;
}

PartEnumeration* Root::partsByRelationshipType(const WideString& zType)
{
    std::vector<SharedPtr<Part>> parts = partList(true);
    std::erase_if(parts, [&](const SharedPtr<Part>& spPart) {
        // Caught for each part, so that one whose relationships cannot be read does not end the
        // search. Exceptions other than IOException still do.
        try {
            return !spPart->firstRelationship(zType);
        } catch (const IOException& failure) {
            report::error(u"The relationships of " + spPart->name() +
                          u" cannot be read, so a search by type passes it: " + WideString(failure.what()));
            return true;
        }
    });
    return veltrix::platform::enumerate(std::move(parts));
}

// Marks parts and folders as loaded from the start, where openStored leaves both to be loaded on
// demand. Once a back end is attached, a further call of either method raises an exception.
void Root::open()
{
    _attachBackEnd();
    const Mutex::ScopedLock lock(*_spTreeMutex);
    _pTree->inSameTree(*this);
    _pTree->resetIndex(true);
    _bPartsLoaded = _bFoldersLoaded = true;
}

void Root::openStored()
{
    _attachBackEnd();

    // Whoever looked before there was a back end found an empty package.
    const Mutex::ScopedLock lock(*_spTreeMutex);
    _pTree->inSameTree(*this);
    _pTree->resetIndex(false);
    _bPartsLoaded = _bFoldersLoaded = false;
    _pParts->forgetEmptySources();
}

SharedPtr<Root::CacheContainer> Root::cacheContainer() const
{
    const Mutex::ScopedLock lock(_pParts->partsMutex());
    return _pParts->cacheContainer();
}

void Root::cacheContainer(const SharedPtr<CacheContainer>& spContainer)
{
    const Mutex::ScopedLock lock(_pParts->partsMutex());
    _pParts->cacheContainer(spContainer);
}

bool Root::isOpenForWriting() const
{
    return _pBackEnd && _pBackEnd->isOpenForWriting();
}

// Gives up the cache before the back end reopens: the cache container is dropped, and a caching
// package set is replaced by the set it wraps. If the sources cannot be restored, the result is
// false with the cache container already gone and the back end not asked.
bool Root::reOpenForWriting()
{
    {
        const Mutex::ScopedLock lock(_pParts->partsMutex());
        _pParts->cacheContainer(nullptr);
        if (auto* pCachingSet = dynamic_cast<datasource::CachingDataSourceSet*>(_pPackageSet.get())) {
            if (!pCachingSet->restoreUnderlyingSources())
                return false;
            // The assignment destroys the caching set, so pCachingSet must not be used after it.
            _pPackageSet = pCachingSet->takeUnderlyingSet();
        }
    }
    // The block above has ended, so the parts' mutex is not held by this method while the back end
    // reopens.
    return _pBackEnd && _pBackEnd->reOpenForWriting();
}

bool Root::reOpenForReading()
{
    return _pBackEnd && _pBackEnd->reOpenForReading();
}

// The mutex is held from the cache lookup until the part is made, so two threads asking for one
// name get the same object. _createPart locks it again, so Mutex has to be reentrant. A name that
// does not start with the root path gives null before any lookup.
SharedPtr<Part> Root::part(const WideString& zName)
{
    if (!zName.startsWith(path::kzRoot))
        return nullptr;

    const Mutex::ScopedLock lock(_pParts->partsMutex());
    if (SharedPtr<Part> spCached = _pParts->part(zName))
        return spCached;
    if (!_pBackEnd || !_pBackEnd->partExists(zName))
        return nullptr;
    return _createPart(zName, _pBackEnd->contentType(zName), true);
}

// Holds the tree's mutex throughout, so _linkFolder on another thread cannot put the part back
// into a folder while it is being removed.
void Root::removePart(const WideString& zName)
{
    const Mutex::ScopedLock lock(*_spTreeMutex);
    const SharedPtr<Part> spPart = part(zName);
    if (!spPart)
        return;

    // Looked up by name, so that a forged relationship cannot take another part along.
    const SharedPtr<Part> spPassword = part(PasswordPartBinding::PasswordName(zName));
    // The relationship has to be asked for while the part is still there, so the password part
    // goes first. A part that merely has the matching name stays when there is no such
    // relationship.
    if (spPassword && spPart->_passwordRelationship())
        _dropPart(spPassword);
    _dropPart(spPart);
}

SharedPtr<RelationshipContainer> Root::relationshipContainer(const WideString& zSourceName, bool bCreate)
{
    return _pParts->container(zSourceName, bCreate);
}

bool Root::hasRemovedStoredParts() const
{
    return _pParts->hasRemovedStoredParts();
}

// Runs the callback with the parts' mutex held, which part and _createPart need too. Other threads
// wait there until it returns, so it should be short.
void Root::whileNoPartIsMade(const std::function<void()>& use) const
{
    const Mutex::ScopedLock lock(_pParts->partsMutex());
    use();
}

SharedPtr<Folder> Root::folder(const WideString& zPath, bool bCreate)
{
    return _pTree->folder(zPath, bCreate);
}

SharedPtr<Folder> Root::parentFolder(const WideString& zName)
{
    return _pTree->parentFolder(zName);
}

void Root::removeFolder(const WideString& zPath)
{
    _pTree->removeFolder(zPath);
}

// Asking also brings the use count up to date: recount gets the part found now, or null when the
// relationship is absent or leads to no part.
SharedPtr<Part> Root::thumbnail()
{
    const Mutex::ScopedLock lock(_pThumbnails->mutex());
    const SharedPtr<Relationship> spRelationship = _thumbnailRelationship();
    const SharedPtr<Part> spThumbnail = spRelationship ? part(spRelationship->target()) : nullptr;
    _pThumbnails->recount(_zCountedThumbnail, spThumbnail);
    return spThumbnail;
}

void Root::thumbnail(const SharedPtr<Part>& spThumbnail)
{
    _replaceThumbnail(*this, spThumbnail);
}

// One lock spans search and creation, so two threads cannot both find the folder missing and both
// create it.
SharedPtr<Folder> Root::thumbnailFolder()
{
    const Mutex::ScopedLock lock(*_spTreeMutex);
    const SharedPtr<Folder> spFound = folder(kzThumbnailFolder);
    return spFound ? spFound : createFolder(kzThumbnailFolder);
}

std::int64_t Root::thumbnailUseCount(const WideString& zShortName) const
{
    return _pThumbnails->uses(zShortName);
}

void Root::_countThumbnailUse(const WideString& zShortName, std::int64_t nUses)
{
    _pThumbnails->count(zShortName, nUses);
}

void Root::_uncountThumbnailUse(const WideString& zShortName)
{
    _pThumbnails->count(zShortName, -1);
}

RootProperties* Root::properties(bool bCreate)
{
    return _pProperties->properties(bCreate);
}

void Root::adoptProperties(RootProperties::Values values)
{
    _pProperties->adopt(std::move(values));
}

bool Root::hasProperties() const
{
    return _pProperties->hasProperties();
}

// Without a bridge factory the root gets no back end, so methods such as part have to test for
// one. Such a package has only the parts made in memory, and opening it twice raises nothing.
void Root::_attachBackEnd()
{
    if (_pBackEnd)
        raise<IllegalStateException>(kAlreadyOpen);
    if (_pBridgeFactory) {
        _pBackEnd = _pBridgeFactory->createPackage(root(), _pPackageSet.get());
        attachBridge(own(_pBridgeFactory->createFolderBridge(self())));
    }
}

// With bStored set the back end must be attached, as its compression mode is read without a test;
// part makes sure of that.
SharedPtr<Part> Root::_createPart(const WideString& zName, const WideString& zContentType, bool bStored)
{
    const Mutex::ScopedLock lock(_pParts->partsMutex());
    auto spPart = makeShared<Part>(zName, zContentType, root());
    if (_pBridgeFactory)
        spPart->attachBridge(own(_pBridgeFactory->createPartBridge(spPart)));
    if (bStored) {
        spPart->_setDataSource(_pPackageSet->createDataSource(spPart), false);
        spPart->_exchangeCompressionMode(_pBackEnd->compressionMode(zName));
        // Comes after the data source and the compression mode are set, so that filling them in
        // does not leave the part marked as changed.
        spPart->_markUnchanged();
    }

    // Cached last, so that nobody meets a part whose making failed halfway.
    return _pParts->add(spPart);
}

void Root::_dropPart(const SharedPtr<Part>& spPart)
{
    _forgetPart(*spPart);
    _pTree->inSameTree(*this);
    // Only a folder that is already cached has to let go of the part; none is made just to remove
    // it.
    if (const SharedPtr<Folder> spFolder = _pTree->cachedFolder(WideString(path::parent(spPart->_zName)))) {
        _inSameTree(*spFolder);
        spFolder->_removePart(spPart);
    }
}

void Root::_forgetPart(Part& part)
{
    // The name is a reference into the part, so the caller must hold the part while the registry
    // lets go of it, as _dropPart does.
    const WideString& zName = part._zName;
    const Mutex::ScopedLock lock(_pParts->partsMutex());
    // Asked before the removal, because afterwards the back end would deny the part and the
    // registry would not learn that a stored one is gone.
    const bool bStored = _pBackEnd && _pBackEnd->partExists(zName);
    if (_pBackEnd)
        _pBackEnd->removePart(zName);
    part._markRemoved();
    _pParts->remove(zName, bStored);
}

// The keeper is tested under the containers' mutex, because the source may have lost it since
// _container looked. A source without a keeper gets no container.
SharedPtr<RelationshipContainer> Root::_containerOf(const RelationshipSource& source, bool bCreate)
{
    const Mutex::ScopedLock lock(_pParts->containersMutex());
    return source._keeper() ? relationshipContainer(source.name(), bCreate) : nullptr;
}

SharedPtr<RelationshipContainer> Root::_cachedContainer(const WideString& zSourceName) const
{
    return _pParts->madeContainer(zSourceName);
}

bool Root::_wasRemoved(const WideString& zStoredName) const
{
    return _pParts->wasRemoved(zStoredName);
}

// The part's own relationships are the last thing asked. Suppose no stored part has the password
// type, but one has the password name belonging to /b.xml. For /a.xml both the type test and
// partExists then fail, so the answer is no at once, while /b.xml goes on to mayHaveRelationship.
bool Root::_mayHavePasswordRelationship(const WideString& zPartName)
{
    if (const std::optional<bool> bHasContainer = _pParts->knowsContainer(zPartName))
        return *bHasContainer;
    if (!_pBackEnd || !_backEndMayHoldPasswordParts() ||
        (!_pBackEnd->mayHoldPartsOfType(passwordType()) &&
         !_pBackEnd->partExists(PasswordPartBinding::PasswordName(zPartName))))
        return false;
    return _pBackEnd->mayHaveRelationship(zPartName, uri::kzPassword);
}

// When the back end is known to hold no password parts, the registry alone is asked, which saves a
// partExists call for each part looked at.
SharedPtr<Part> Root::_passwordPartBeside(const WideString& zPartName)
{
    const WideString zName = PasswordPartBinding::PasswordName(zPartName);
    if (!_pBackEnd || _backEndMayHoldPasswordParts())
        return part(zName);
    // The back end holds none, so only a part made since can have the name.
    const Mutex::ScopedLock lock(_pParts->partsMutex());
    return _pParts->part(zName);
}

// Needs an attached back end, which both callers test for first. The answer is worked out once and
// kept. Two threads may both work it out at first, which costs time but is harmless, as both put
// the same questions to the same back end.
bool Root::_backEndMayHoldPasswordParts()
{
    if (const teAnswer eKnown = _eBackEndHoldsPasswordParts.load(std::memory_order_acquire); eKnown != eNotAsked)
        return eKnown == eYes;
    bool bMayHold = _pBackEnd->mayHoldPartsOfType(passwordType());
    if (!bMayHold) {
        // What `PasswordName` adds to the name of the part that the password part protects.
        static const WideString kzSuffix = PasswordPartBinding::PasswordName(WideString());
        // Returns the opposite of what it stores: a name with the suffix stores true and returns
        // false, to end the enumeration there. If it went on, the next name would overwrite the
        // true.
        const auto holdsNoPasswordName = [](const char16_t* zName, void* pMayHold) {
            return !(*static_cast<bool*>(pMayHold) = std::u16string_view(zName).ends_with(kzSuffix.view()));
        };
        _pBackEnd->enumerateParts(holdsNoPasswordName, &bMayHold);
    }
    _eBackEndHoldsPasswordParts.store(bMayHold ? eYes : eNo, std::memory_order_release);
    return bMayHold;
}

// The previous relationship goes first, because _thumbnailRelationship returns the first of its
// type and would go on finding the old one. A null part only takes the old thumbnail away.
void Root::_replaceThumbnail(RelationshipSource& source, const SharedPtr<Part>& spThumbnail)
{
    const Mutex::ScopedLock lock(_pThumbnails->mutex());
    if (const SharedPtr<Relationship> spPrevious = source._thumbnailRelationship())
        source.removeRelationship(spPrevious);
    if (spThumbnail)
        source.addRelationship(spThumbnail, uri::kzThumbnail, eInternal);
    _pThumbnails->recount(source._zCountedThumbnail, spThumbnail);
}

// The test for removal and the linking share the lock that removePart holds, so a part cannot be
// removed between them. A removed part has its folder set to null.
SharedPtr<Folder> Root::_linkFolder(Part& part)
{
    const Mutex::ScopedLock lock(*_spTreeMutex);
    const SharedPtr<Folder> spFolder = part.isRemoved() ? nullptr : parentFolder(part.name());
    part.setFolder(spFolder);
    return spFolder;
}

SharedPtr<Folder> Root::_createFolder(Folder& parent, const WideString& zPath, bool bLazy)
{
    _pTree->inSameTree(*this);
    return _pTree->createFolder(parent, zPath, bLazy);
}

void Root::_loadFolderParts(Folder& folder)
{
    _pTree->inSameTree(*this);
    _pTree->loadParts(folder);
}

void Root::_loadSubFolders(Folder& parent)
{
    _pTree->inSameTree(*this);
    _pTree->loadSubFolders(parent);
}

// The folder passed in serves only to find the root: the part is created in the root's thumbnail
// folder whichever folder is given. A null folder, or one without a root, gives null.
SharedPtr<Part> createThumbnailPart(const SharedPtr<Folder>& spFolder, const WideString& zName,
                                    const WideString& zContentType)
{
    const SharedPtr<Root> spRoot = spFolder ? spFolder->root() : nullptr;
    return spRoot ? spRoot->thumbnailFolder()->createPart(zName, zContentType) : nullptr;
}

} // namespace zel::logical::package
