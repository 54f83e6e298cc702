#include "design/package/reference/infrastructure/DesignReferenceFile.h"

#include "design/package/infrastructure/Arguments.h"

namespace zel {
namespace {

constexpr ReferenceTable::Origin kOrigin{"zel::DesignReferenceFile::DesignReferenceFile", "DesignReferenceFile"};

constexpr ReferenceTable::Text kName{u"name", "!zName.isEmpty()", "zel::DesignReferenceFile::name"};
constexpr ReferenceTable::Text kProject{u"project", "!zProject.isEmpty()", "zel::DesignReferenceFile::project"};
constexpr ReferenceTable::Text kPath{u"path", "!zPath.isEmpty()", "zel::DesignReferenceFile::path"};
constexpr const char16_t* kzType = u"type";

/// In the order of teType.
constexpr const char16_t* kTypeWords[] = {u"source", u"project", u"absolute"};

constexpr Message kTypeNotWritten{"spType", "zel::IDesignReferenceFile::Create", kOrigin.zSource, 0};
constexpr Message kNoFile{"spTemp", "zel::DesignReferenceFile::type", kOrigin.zSource, 0};
constexpr Message kNoType{"spValue", kNoFile.zFunction, kOrigin.zSource, 0};
constexpr Message kBadType{"Bad DesignReferenceFile type", kNoFile.zFunction, kOrigin.zSource, 0};

} // namespace

IDesignReferenceFile* IDesignReferenceFile::Create(unsigned int nOrder, const WideString& zName, teType eType,
                                                   IDesignReferenceTarget* pReferenceTarget)
{
    if (!ReferenceTable::accepts(kName, zName) || !resolution::acceptsTarget(pReferenceTarget) ||
        !contract::precondition(eType < std::size(kTypeWords), "zType", "0"))
        return nullptr;
    auto pTable = resolution::createTable(*pReferenceTarget, nOrder);
    if (!pTable)
        return nullptr;

    ReferenceTable file(pTable->findOrCreateTable(SzResolutionType), kOrigin);
    file.setText(kName, zName);
    if (!file.get().write(kzType, IDesignProperty::eString, kTypeWords[eType]))
        raise<PostconditionException>(kTypeNotWritten);
    return std::make_unique<DesignReferenceFile>(std::move(pTable)).release();
}

IDesignReferenceFile* IDesignReferenceFile::Cast(IDesignReferenceResolution* pResolution)
{
    return dynamic_cast<IDesignReferenceFile*>(pResolution);
}

void DesignReferenceFile::name(const WideString& zName)
{
    _setDetail(kOrigin, kName, zName);
}

WideString DesignReferenceFile::name() const
{
    return _detail(kName);
}

IDesignReferenceFile::teType DesignReferenceFile::type() const
{
    const auto pFile = _table.findTable(SzResolutionType);
    if (!pFile)
        raise<PreconditionException>(kNoFile);
    if (!own(pFile->property(kzType)))
        raise<PreconditionException>(kNoType);

    const WideString zStored = pFile->read<WideString>(kzType);
    for (const teType eType : {eSource, eProject, eAbsolute}) {
        if (zStored == kTypeWords[eType])
            return eType;
    }
    raise<Exception>(kBadType);
}

void DesignReferenceFile::project(const WideString& zProject)
{
    if (!infrastructure::isGivenText(zProject, kProject.zCheck) ||
        !contract::precondition(type() == eProject, "this->type() == IDesignReferenceFile::eProject"))
        return;
    _setDetail(kOrigin, kProject, zProject);
}

WideString DesignReferenceFile::project() const
{
    return _detail(kProject);
}

void DesignReferenceFile::path(const WideString& zPath)
{
    _setDetail(kOrigin, kPath, zPath);
}

WideString DesignReferenceFile::path() const
{
    return _detail(kPath);
}

} // namespace zel
