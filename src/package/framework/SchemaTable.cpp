/*
 * Turns a list of type rows into schema tables in the driver's store and factories in the driver.
 * A first pass makes each table with its base and fields. A second pass attaches views and
 * registers factories, because a view may name a later row whose table must exist by then. Row
 * order therefore matters for bases but not for views.
 */
#include "package/framework/SchemaTable.h"

#include <veltrix/data/structure/IContainerFrontEnd.h>
#include <veltrix/package/framework/Properties.h>

#include <vector>

namespace veltrix::platform::data::framework {
namespace {

constexpr double kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

/// Makes the containers that the dotted name leads through, and the table it ends in.
SharedPtr<ITable> createTable(SchemaDriver& driver, const TypeRow& type)
{
    std::u16string_view zRest = type.zName;
    SharedPtr<IContainer> spContainer;
    // For "a.b.C", "a" becomes the top-level container, "b" a group in it, and "C" is left over as
    // the table name. The name needs at least one dot, since the table is created in a container.
    for (std::size_t nDot; (nDot = zRest.find(u'.')) != zRest.npos; zRest.remove_prefix(nDot + 1)) {
        const WideString zStep(zRest.substr(0, nDot));
        spContainer = spContainer ? spContainer->createChild(IContainer::eGroup, zStep)
                                  : IContainerFrontEnd::toplevel(driver.datastore(), zStep);
    }
    return spContainer->createTable(WideString(zRest), driver.schemaLocator()->find(WideString(type.zBase)).get());
}

void addField(SharedPtr<ITable> spTable, const FieldRow& field)
{
    if (!field.zTable.empty()) {
        const WideString zNested(field.zTable);
        spTable->createTable(zNested);
        // The pointer is this function's own copy, so the rest of the field goes into the nested
        // table while the caller's entry still points to the outer one.
        spTable = ITable::to(spTable->property(zNested));
    }

    const WideString zName(field.zName);
    spTable->createPrimitive(zName, field.eType)->resize(field.nCount);
    if (field.eType == metadata::eMtx4x4)
        setValue(spTable, zName, kIdentity);
    if (!field.zDefaultText.empty())
        setString(spTable, zName, WideString(field.zDefaultText));
}

} // namespace

void declareSchema(SchemaDriver& driver, std::span<const TypeRow> types)
{
    std::vector<SharedPtr<ITable>> tables;
    for (const TypeRow& type : types) {
        tables.push_back(createTable(driver, type));
        for (const FieldRow& field : type.fields) {
            if (!field.zName.empty())
                addField(tables.back(), field);
        }
    }

    const ISchemaLocator* pLocator = driver.schemaLocator();
    for (std::size_t nRow = 0; nRow < types.size(); ++nRow) {
        const TypeRow& type = types[nRow];
        if (!type.zView.empty())
            tables[nRow]->viewAs(*pLocator->find(WideString(type.zView)));
        if (type.registration.pMake != nullptr)
            driver.registerFactory(type.registration.nTypeID,
                                   type.registration.pMake(pLocator, WideString(type.zName)));
    }
}

} // namespace veltrix::platform::data::framework
