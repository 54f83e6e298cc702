#include "logical/package/FolderTree.h"

#include <zel/logical/package/Root.h>

namespace zel::logical::package {
namespace {

bool indexPart(const char16_t* zName, void* pIndex)
{
    static_cast<NameIndex*>(pIndex)->addPart(zName);
    return true;
}

} // namespace

NameIndex& FolderTree::index()
{
    if (!_pIndex) {
        auto pIndex = std::make_unique<NameIndex>();
        if (bridge::IPackage* const pBackEnd = _root.backEnd())
            pBackEnd->enumerateParts(indexPart, pIndex.get());
        _pIndex = std::move(pIndex);
    }
    return *_pIndex;
}

void FolderTree::resetIndex(bool bEmpty)
{
    _pIndex = bEmpty ? std::make_unique<NameIndex>() : nullptr;
}

SharedPtr<Folder> FolderTree::folder(const WideString& zPath) const
{
    const auto found = _folders.find(zPath);
    return found == _folders.end() ? nullptr : found->second;
}

const SharedPtr<Folder>& FolderTree::add(const WideString& zPath, const SharedPtr<Folder>& spFolder)
{
    return _folders[zPath] = spFolder;
}

void FolderTree::remove(const WideString& zPath)
{
    index().removeFolder(zPath);
    _folders.erase(zPath);
}

} // namespace zel::logical::package
