#include "logical/package/NameIndex.h"
#include "logical/package/PasswordPartBinding.h"
#include "logical/package/Path.h"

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

} // namespace

Root::Root(bridge::IBridgeFactory* pBridgeFactory, std::unique_ptr<DataSourceSet> pPackageSet,
           std::unique_ptr<DataSourceSet> pWorkingSet)
    : Folder(path::kzRoot, nullptr, true),
      _pBridgeFactory(pBridgeFactory),
      _pPackageSet(std::move(pPackageSet)),
      _pWorkingSet(std::move(pWorkingSet))
{}

Root::~Root() = default;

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

void Root::open()
{
    _attachBackEnd();
    const Mutex::ScopedLock lock(*_spTreeMutex);
    _pIndex = std::make_unique<NameIndex>();
    _bPartsLoaded = _bFoldersLoaded = true;
}

void Root::openStored()
{
    _attachBackEnd();

    // Whoever looked before there was a back end found an empty package.
    const Mutex::ScopedLock treeLock(*_spTreeMutex);
    _pIndex.reset();
    _bPartsLoaded = _bFoldersLoaded = false;
    const Mutex::ScopedLock lock(_containersMutex);
    std::erase_if(_containers, [](const auto& entry) { return !entry.second; });
}

SharedPtr<Root::CacheContainer> Root::cacheContainer() const
{
    const Mutex::ScopedLock lock(_partsMutex);
    return _spCacheContainer;
}

void Root::cacheContainer(const SharedPtr<CacheContainer>& spContainer)
{
    const Mutex::ScopedLock lock(_partsMutex);
    _spCacheContainer = spContainer;
}

bool Root::isOpenForWriting() const
{
    return _pBackEnd && _pBackEnd->isOpenForWriting();
}

bool Root::reOpenForWriting()
{
    {
        const Mutex::ScopedLock lock(_partsMutex);
        _spCacheContainer.reset();
        if (auto* pCachingSet = dynamic_cast<datasource::CachingDataSourceSet*>(_pPackageSet.get())) {
            if (!pCachingSet->restoreUnderlyingSources())
                return false;
            _pPackageSet = pCachingSet->takeUnderlyingSet();
        }
    }
    return _pBackEnd && _pBackEnd->reOpenForWriting();
}

bool Root::reOpenForReading()
{
    return _pBackEnd && _pBackEnd->reOpenForReading();
}

SharedPtr<Part> Root::part(const WideString& zName)
{
    if (!zName.startsWith(path::kzRoot))
        return nullptr;

    const Mutex::ScopedLock lock(_partsMutex);
    if (const auto found = _parts.find(zName); found != _parts.end())
        return found->second;
    if (!_pBackEnd || !_pBackEnd->partExists(zName))
        return nullptr;
    return _createPart(zName, _pBackEnd->contentType(zName), true);
}

void Root::removePart(const WideString& zName)
{
    const Mutex::ScopedLock lock(*_spTreeMutex);
    const SharedPtr<Part> spPart = part(zName);
    if (!spPart)
        return;

    // Looked up by name, so that a forged relationship cannot take another part along.
    const SharedPtr<Part> spPassword = part(PasswordPartBinding::PasswordName(zName));
    if (spPassword && spPart->_passwordRelationship())
        _dropPart(spPassword);
    _dropPart(spPart);
}

SharedPtr<RelationshipContainer> Root::relationshipContainer(const WideString& zSourceName, bool bCreate)
{
    const Mutex::ScopedLock lock(_containersMutex);
    const auto found = _containers.find(zSourceName);
    const bool bKnown = found != _containers.end();
    if (bKnown && (found->second || !bCreate))
        return found->second;
    if (!bCreate && !(_pBackEnd && _pBackEnd->hasRelationships(zSourceName)))
        return _containers[zSourceName] = nullptr;

    auto spContainer = makeShared<RelationshipContainer>(zSourceName, root());
    if (_pBridgeFactory)
        spContainer->attachBridge(own(_pBridgeFactory->createContainerBridge(spContainer)));
    return _containers[zSourceName] = spContainer;
}

bool Root::_mayHavePasswordRelationship(const WideString& zPartName)
{
    {
        const Mutex::ScopedLock lock(_containersMutex);
        if (const auto found = _containers.find(zPartName); found != _containers.end())
            return found->second != nullptr;
    }
    if (!_pBackEnd || (!_pBackEnd->mayHoldPartsOfType(PasswordPartBinding::kzContentType) &&
                       !_pBackEnd->partExists(PasswordPartBinding::PasswordName(zPartName))))
        return false;
    return _pBackEnd->mayHaveRelationship(zPartName, uri::kzPassword);
}

bool Root::_hasRemovedStoredParts() const
{
    const Mutex::ScopedLock lock(_containersMutex);
    return !_removedStoredNames.empty();
}

SharedPtr<Part> Root::thumbnail()
{
    const Mutex::ScopedLock lock(_thumbnailMutex);
    const SharedPtr<Relationship> spRelationship = _thumbnailRelationship();
    const SharedPtr<Part> spThumbnail = spRelationship ? part(spRelationship->target()) : nullptr;
    _recountThumbnailUse(*this, spThumbnail);
    return spThumbnail;
}

void Root::thumbnail(const SharedPtr<Part>& spThumbnail)
{
    _replaceThumbnail(*this, spThumbnail);
}

SharedPtr<Folder> Root::_thumbnailFolder()
{
    const Mutex::ScopedLock lock(*_spTreeMutex);
    const SharedPtr<Folder> spFound = folder(kzThumbnailFolder);
    return spFound ? spFound : createFolder(kzThumbnailFolder);
}

std::int64_t Root::thumbnailUseCount(const WideString& zShortName) const
{
    const Mutex::ScopedLock lock(_thumbnailMutex);
    const auto found = _thumbnailUses.find(zShortName);
    return found == _thumbnailUses.end() ? 0 : found->second;
}

RootProperties* Root::properties(bool bCreate)
{
    const Mutex::ScopedLock lock(_propertiesMutex);
    if (!_pProperties && _pBackEnd)
        _pBackEnd->loadCoreProperties(bCreate);
    if (!_pProperties && bCreate)
        adoptProperties({});
    return _pProperties.get();
}

void Root::adoptProperties(RootProperties::Values values)
{
    const Mutex::ScopedLock lock(_propertiesMutex);
    if (!_pProperties)
        _pProperties = std::make_unique<RootProperties>(root(), std::move(values));
}

bool Root::hasProperties() const
{
    const Mutex::ScopedLock lock(_propertiesMutex);
    return _pProperties != nullptr;
}

void Root::_attachBackEnd()
{
    if (_pBackEnd)
        raise<IllegalStateException>(kAlreadyOpen);
    if (_pBridgeFactory) {
        _pBackEnd = _pBridgeFactory->createPackage(root(), _pPackageSet.get());
        attachBridge(own(_pBridgeFactory->createFolderBridge(self())));
    }
}

SharedPtr<Part> Root::_createPart(const WideString& zName, const WideString& zContentType, bool bStored)
{
    const Mutex::ScopedLock lock(_partsMutex);
    auto spPart = makeShared<Part>(zName, zContentType, root());
    if (_pBridgeFactory)
        spPart->attachBridge(own(_pBridgeFactory->createPartBridge(spPart)));
    if (bStored) {
        spPart->_setDataSource(_pPackageSet->createDataSource(spPart), false);
        spPart->_nCompressionMode = _pBackEnd->compressionMode(zName);
        spPart->_markUnchanged();
    }

    // Cached last, so that nobody meets a part whose making failed halfway.
    return _parts[zName] = spPart;
}

void Root::_dropPart(const SharedPtr<Part>& spPart)
{
    _forgetPart(*spPart);
    if (const SharedPtr<Folder> spFolder = _cachedFolder(path::parent(spPart->_zName))) {
        _inSameTree(*spFolder);
        spFolder->_removePart(spPart);
    }
}

void Root::_forgetPart(Part& part)
{
    const WideString& zName = part._zName;
    const Mutex::ScopedLock partsLock(_partsMutex);
    const bool bStored = _pBackEnd && _pBackEnd->partExists(zName);
    if (_pBackEnd)
        _pBackEnd->removePart(zName);
    part._markRemoved();
    _parts.erase(zName);

    const Mutex::ScopedLock containersLock(_containersMutex);
    _containers.erase(zName);
    if (bStored)
        _removedStoredNames.insert(zName);
}

SharedPtr<RelationshipContainer> Root::_cachedContainer(const WideString& zSourceName) const
{
    const Mutex::ScopedLock lock(_containersMutex);
    const auto found = _containers.find(zSourceName);
    return found == _containers.end() ? nullptr : found->second;
}

bool Root::_wasRemoved(const WideString& zStoredName) const
{
    const Mutex::ScopedLock lock(_containersMutex);
    return _removedStoredNames.contains(zStoredName);
}

void Root::_replaceThumbnail(RelationshipSource& source, const SharedPtr<Part>& spThumbnail)
{
    const Mutex::ScopedLock lock(_thumbnailMutex);
    if (const SharedPtr<Relationship> spPrevious = source._thumbnailRelationship())
        source.removeRelationship(spPrevious);
    if (spThumbnail)
        source.addRelationship(spThumbnail, uri::kzThumbnail, eInternal);
    _recountThumbnailUse(source, spThumbnail);
}

void Root::_countThumbnailUse(const WideString& zShortName, std::int64_t nUses)
{
    const Mutex::ScopedLock lock(_thumbnailMutex);
    _thumbnailUses[zShortName] += nUses;
}

void Root::_uncountThumbnailUse(const WideString& zShortName)
{
    _countThumbnailUse(zShortName, -1);
}

// Each source counts the thumbnail it has once, however often it is asked for it.
void Root::_recountThumbnailUse(RelationshipSource& source, const SharedPtr<Part>& spThumbnail)
{
    WideString& zCounted = source._zCountedThumbnail;
    if (!zCounted.isEmpty())
        _uncountThumbnailUse(zCounted);
    zCounted = spThumbnail ? spThumbnail->shortName() : WideString();
    if (!zCounted.isEmpty())
        _countThumbnailUse(zCounted);
}

SharedPtr<Part> createThumbnailPart(const SharedPtr<Folder>& spFolder, const WideString& zName,
                                    const WideString& zContentType)
{
    const SharedPtr<Root> spRoot = spFolder ? spFolder->root() : nullptr;
    return spRoot ? spRoot->_thumbnailFolder()->createPart(zName, zContentType) : nullptr;
}

} // namespace zel::logical::package
