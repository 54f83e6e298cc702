/*
 * Puts a ZIP package behind a package root: each call checks the root's state here, then leaves
 * the work on the file to the package. A back end marks the root as open, so it bars a second
 * `openFile` and is what `save` asks for. `update` is a save to the path that the package already
 * has, and it also needs write access.
 */
#include "zip/ZipPackage.h"

#include <zel/client/ZipRoot.h>

namespace zel::client {
namespace {

constexpr const char* kzPath = "client/zip/ZipRoot";
constexpr Message kNoZipRoot{"The package is not kept in a ZIP file", "zel::client::ZipRoot::of", kzPath, 3};
constexpr Message kAlreadyOpen{"The package is already open", "zel::client::ZipRoot::openFile", kzPath, 4};
constexpr Message kNotOpen{"The package is not open", "zel::client::ZipRoot::save", kzPath, 5};
constexpr Message kNoFile{"The package has no file to update", "zel::client::ZipRoot::update", kzPath, 6};
constexpr Message kReadOnly{"The package is not open for writing", "zel::client::ZipRoot::update", kzPath, 7};

} // namespace

// The base is built before `_pPackage`, so `pPackage` must still own the package while the base
// takes its plain pointer and its package set. The move comes only after that.
ZipRoot::ZipRoot(std::unique_ptr<ZipPackage> pPackage)
    : Root(pPackage.get(), pPackage->makePackageSet(), std::make_unique<datasource::TempFileDataSourceSet>()),
      _pPackage(std::move(pPackage))
{}

ZipRoot::~ZipRoot() = default;

SharedPtr<ZipRoot> ZipRoot::create(SharedPtr<FileAccess> spFileAccess)
{
    return SharedPtr<ZipRoot>(new ZipRoot(std::make_unique<ZipPackage>(std::move(spFileAccess))));
}

ZipRoot& ZipRoot::of(const SharedPtr<Root>& spRoot)
{
    auto* pRoot = dynamic_cast<ZipRoot*>(spRoot.get());
    if (!pRoot)
        raise<InvalidParameterException>(kNoZipRoot);
    return *pRoot;
}

void ZipRoot::openFile(const std::string& zPath, teAccess eAccess)
{
    if (backEnd())
        raise<IllegalStateException>(kAlreadyOpen);
    _pPackage->openFile(zPath, eAccess == eReadWrite);
    openStored();
}

void ZipRoot::save(const std::string& zPath)
{
    if (!backEnd())
        raise<IllegalStateException>(kNotOpen);
    _pPackage->save(zPath);
}

void ZipRoot::update()
{
    if (path().empty())
        raise<IllegalStateException>(kNoFile);
    if (!isOpenForWriting())
        raise<IllegalStateException>(kReadOnly);
    save(path());
}

std::string ZipRoot::path() const
{
    return _pPackage->path();
}

} // namespace zel::client
