#include "logical/package/PasswordPartBinding.h"
#include "logical/package/Path.h"

#include <zel/logical/RelationshipTypes.h>
#include <zel/logical/datasource/DataSourceSet.h>
#include <zel/logical/package/Part.h>
#include <zel/logical/package/Root.h>

namespace zel::logical::package {

using core::thread::BitLock;
using datasource::DataSourceSet;
using datasource::IDataSource;

Part::Part(WideString zName, WideString zContentType, const SharedPtr<Root>& spRoot)
    : _wpRoot(spRoot),
      _zName(std::move(zName)),
      _zShortName(path::shortName(_zName)),
      _zContentType(std::move(zContentType))
{}

Part::~Part() = default;

void Part::setModified()
{
    _bModified = true;
}

SharedPtr<Root> Part::root() const
{
    return _wpRoot.lock();
}

WideString Part::name() const
{
    return _zName;
}

SharedPtr<Folder> Part::folder(bool bCreate)
{
    {
        const Mutex::ScopedLock lock(_folderMutex);
        if (SharedPtr<Folder> spFolder = _wpFolder.lock(); spFolder || !bCreate)
            return spFolder;
    }
    const SharedPtr<Root> spRoot = root();
    return spRoot ? spRoot->_linkFolder(*this) : nullptr;
}

void Part::setFolder(const SharedPtr<Folder>& spFolder)
{
    const Mutex::ScopedLock lock(_folderMutex);
    if (const SharedPtr<Folder> spBefore = _wpFolder.lock(); spFolder && spBefore && spBefore != spFolder)
        _bChanged = true;
    _wpFolder = spFolder;
}

void Part::clearFolder()
{
    setFolder(nullptr);
}

bool Part::prepareForWrite()
{
    const BitLock lock(_nFlags, knSourceSwitchLock);
    const SharedPtr<IDataSource> spCurrent = dataSource();
    return spCurrent && (spCurrent->isWritable() || _switchToWorkingSource(spCurrent, false));
}

bool Part::prepareForReadWrite()
{
    const BitLock lock(_nFlags, knSourceSwitchLock);
    const SharedPtr<IDataSource> spCurrent = dataSource();
    if (!dynamicCast<datasource::IReadWriteAccess>(spCurrent))
        return spCurrent && _switchToWorkingSource(spCurrent, true);

    spCurrent->setUserFlag(true);
    return true;
}

bool Part::replaceData(const std::function<bool(IDataWriter&)>& write)
{
    const SharedPtr<Root> spRoot = root();
    const SharedPtr<IDataSource> spNew = spRoot ? spRoot->dataSourceSet()->createDataSource() : nullptr;
    if (const SharedPtr<IDataWriter> spWriter = spNew ? spNew->writer() : nullptr;
        !spWriter || !write(*spWriter) || !spWriter->close())
        return false;
    spNew->setUserFlag(true);

    const BitLock lock(_nFlags, knSourceSwitchLock);
    const SharedPtr<IDataSource> spCurrent = dataSource();
    return spCurrent && _replaceDataSource(spNew, spCurrent->exclusiveKey(), true);
}

void Part::thumbnail(const SharedPtr<Part>& spThumbnail)
{
    if (const SharedPtr<Root> spRoot = _keeper())
        spRoot->_replaceThumbnail(*this, spThumbnail);
}

SharedPtr<Relationship> Part::_passwordRelationship()
{
    return firstRelationship(uri::kzPassword);
}

SharedPtr<Part> Part::sharedFromThis()
{
    return SharedPtr<Part>(this);
}

SharedPtr<Root> Part::_keeper() const
{
    return _bRemoved ? nullptr : root();
}

void Part::_markUnchanged()
{
    _bModified = false;
    _bChanged = false;
}

void Part::_markRemoved()
{
    _bRemoved = true;
    clearFolder();
}

bool Part::_switchToWorkingSource(const SharedPtr<IDataSource>& spCurrent, bool bInPlace)
{
    const SharedPtr<Root> spRoot = root();
    DataSourceSet* pWorkingSet = spRoot ? spRoot->dataSourceSet() : nullptr;
    if (!pWorkingSet || (bInPlace && !pWorkingSet->isFileBacked()))
        return false;
    const SharedPtr<datasource::Key> spKey = spCurrent->exclusiveKey();
    if (!spKey)
        return false;

    // Whichever source is left without an owner leaves its set with its last pointer.
    const SharedPtr<IDataSource> spWorking = pWorkingSet->createDataSource(sharedFromThis());
    if (!spWorking || (bInPlace && !spCurrent->copyTo(*spWorking, spKey)))
        return false;
    spWorking->setUserFlag(true);
    return _replaceDataSource(spWorking, spKey, true);
}

} // namespace zel::logical::package
