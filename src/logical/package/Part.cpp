#include "logical/package/PasswordPartBinding.h"
#include "logical/package/Path.h"

#include <veltrix/core/reporting/Report.h>
#include <zel/logical/RelationshipTypes.h>
#include <zel/logical/datasource/DataSourceSet.h>
#include <zel/logical/package/Part.h>
#include <zel/logical/package/Root.h>

namespace zel::logical::package {
namespace {

using core::thread::BitLock;
using datasource::DataSourceSet;
using datasource::IDataSource;
using datasource::Key;

/// Not yet installed; empty when the root or its working set is gone. That of a protected part holds its plain bytes.
SharedPtr<IDataSource> newWorkingSource(Part& part)
{
    const SharedPtr<Root> spRoot = part.root();
    DataSourceSet* pWorkingSet = spRoot ? spRoot->dataSourceSet() : nullptr;
    SharedPtr<IDataSource> spWorking = pWorkingSet ? pWorkingSet->createDataSource(part.sharedFromThis()) : nullptr;
    if (!spWorking)
        return nullptr;
    spWorking->setUserFlag(true);
    if (part.isProtected())
        spWorking->markSecret();
    return spWorking;
}

} // namespace

Part::Part(WideString zName, WideString zContentType, const SharedPtr<Root>& spRoot)
    : _wpRoot(spRoot), _zName(std::move(zName)), _zContentType(std::move(zContentType))
{}

void Part::setModified()
{
    _setFlag(knModified, true);
}

SharedPtr<Root> Part::root() const
{
    return _wpRoot.lock();
}

const WideString& Part::name() const
{
    return _zName;
}

WideString Part::shortName() const
{
    return WideString(path::shortName(_zName));
}

SharedPtr<Folder> Part::folder(bool bCreate)
{
    SharedPtr<Folder> spFolder;
    {
        const BitLock lock(_nFlags, _folderLock);
        spFolder = _wpFolder.lock();
    }
    if (spFolder || !bCreate)
        return spFolder;
    const SharedPtr<Root> spRoot = root();
    return spRoot ? spRoot->_linkFolder(*this) : nullptr;
}

void Part::setFolder(const SharedPtr<Folder>& spFolder)
{
    WeakPtr<Folder> wpBefore = spFolder;
    {
        const BitLock lock(_nFlags, _folderLock);
        _wpFolder.swap(wpBefore);
    }
    if (const SharedPtr<Folder> spBefore = wpBefore.lock(); spFolder && spBefore && spBefore != spFolder)
        _setFlag(knChanged, true);
}

void Part::clearFolder()
{
    setFolder(nullptr);
}

// A switch of source reports, from a copy that fails or a look at the part's relationships, only once the part is free
// again, so that a receiver may use the part on the reporting thread.
bool Part::prepareForWrite()
{
    const report::Held held;
    const BitLock lock(_nFlags, _sourceSwitchLock);
    const SharedPtr<IDataSource> spCurrent = dataSource();
    const auto leaveEmpty = [](IDataSource&, const SharedPtr<Key>&) { return true; };
    return spCurrent && (spCurrent->isWritable() || _switchToWorkingSource(*spCurrent, leaveEmpty));
}

SharedPtr<IDataWriter> Part::openWriter()
{
    const report::Held held;
    const BitLock lock(_nFlags, _sourceSwitchLock);
    const SharedPtr<IDataSource> spCurrent = dataSource();
    if (!spCurrent || spCurrent->isWritable())
        return spCurrent ? spCurrent->writer() : nullptr;

    SharedPtr<IDataWriter> spWriter;
    const auto borrowWriter = [&](IDataSource& working, const SharedPtr<Key>&) {
        spWriter = working.writer();
        return spWriter != nullptr;
    };
    return _switchToWorkingSource(*spCurrent, borrowWriter) ? spWriter : nullptr;
}

bool Part::prepareForReadWrite()
{
    const report::Held held;
    const BitLock lock(_nFlags, _sourceSwitchLock);
    const SharedPtr<IDataSource> spCurrent = dataSource();
    if (dynamicCast<datasource::IReadWriteAccess>(spCurrent)) {
        spCurrent->setUserFlag(true);
        return true;
    }

    const auto copyContent = [&](IDataSource& working, const SharedPtr<Key>& spKey) {
        const DataSourceSet* pSet = working.dataSourceSet();
        return pSet && pSet->isFileBacked() && spCurrent->copyTo(working, spKey);
    };
    return spCurrent && _switchToWorkingSource(*spCurrent, copyContent);
}

bool Part::replaceData(const std::function<bool(IDataWriter&)>& write)
{
    const SharedPtr<IDataSource> spNew = newWorkingSource(*this);
    if (const SharedPtr<IDataWriter> spWriter = spNew ? spNew->writer() : nullptr;
        !spWriter || !write(*spWriter) || !spWriter->close())
        return false;

    const report::Held held;
    const BitLock lock(_nFlags, _sourceSwitchLock);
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
    // Every reader asks, and most parts have relationships but no password relationship among them.
    const SharedPtr<Root> spRoot = _keeper();
    return spRoot && spRoot->_mayHavePasswordRelationship(_zName) ? firstRelationship(uri::kzPassword) : nullptr;
}

SharedPtr<Part> Part::sharedFromThis()
{
    return SharedPtr<Part>(this);
}

SharedPtr<Root> Part::_keeper() const
{
    return isRemoved() ? nullptr : root();
}

void Part::_markUnchanged()
{
    _setFlag(knModified | knChanged, false);
    _clearModified();
}

void Part::_markRemoved()
{
    _setFlag(knRemoved, true);
    clearFolder();
}

void Part::_setFlag(std::uint64_t nFlag, bool bSet)
{
    if (bSet)
        _nFlags.fetch_or(nFlag);
    else
        _nFlags.fetch_and(~nFlag);
}

unsigned Part::_exchangeCompressionMode(unsigned nMode)
{
    // The locks in the low bits come and go meanwhile; each attempt keeps them as they are.
    constexpr std::uint64_t knLowBits = (std::uint64_t{1} << knCompressionModeShift) - 1;
    for (std::uint64_t nFlags = _nFlags.load();;) {
        const std::uint64_t nWanted = (nFlags & knLowBits) | std::uint64_t{nMode} << knCompressionModeShift;
        if (_nFlags.compare_exchange_weak(nFlags, nWanted))
            return static_cast<unsigned>(nFlags >> knCompressionModeShift);
    }
}

template <class Prepare>
bool Part::_switchToWorkingSource(IDataSource& current, Prepare prepare)
{
    const SharedPtr<Key> spKey = current.exclusiveKey();

    // Whichever source is left without an owner leaves its set with its last pointer. The part is marked modified
    // here, before a writer that `prepare` may have opened is done: its stored bytes have given way, and a save
    // meanwhile must not copy its stored entry as unchanged. That writer marks it once more when it is let go, as every
    // writer does; the two marks are one flag, and leaving out this one would leave the part unmarked meanwhile.
    const SharedPtr<IDataSource> spWorking = spKey ? newWorkingSource(*this) : nullptr;
    return spWorking && prepare(*spWorking, spKey) && _replaceDataSource(spWorking, spKey, true);
}

} // namespace zel::logical::package
