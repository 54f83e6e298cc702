#include "design/package/metadata/frontend/PackageStores.h"

#include "design/package/infrastructure/AbstractBoundary.h"

#include <zel/design/DesignPackage.h>
#include <zel/design/IDesignAsset.h>
#include <zel/design/infrastructure/PackageDriver.h>
#include <zel/logical/datasource/PartStreams.h>
#include <zel/logical/package/Part.h>

#include <unordered_set>

namespace zel::data {
namespace {

using infrastructure::AbstractBoundary;
using logical::datasource::PartReader;
using logical::package::Part;
using Standing = MetadataPart::Standing;

constexpr Message kNotCopied{"The metadata part could not be copied: ", "zel::data::IDataFrontEnd::clone",
                             "IDataFrontEnd", 6};

Mutex registryMutex;
std::unordered_set<PackageStores*> registry;

std::string contentOf(const SharedPtr<Part>& spPart)
{
    PartReader reader(spPart);
    if (!reader.open())
        raise<IOException>(kNotCopied, spPart->name());
    return core::io::readToEnd(reader);
}

} // namespace

PackageStores::~PackageStores()
{
    const auto locked = lock();
    clear();
}

Mutex::ScopedLock PackageStores::lock()
{
    return Mutex::ScopedLock(registryMutex);
}

std::vector<PackageStores*> PackageStores::all()
{
    return {registry.begin(), registry.end()};
}

PackageStores& PackageStores::of(const AbstractBoundary& element)
{
    return *element.driver().attachment<PackageStores>(element.package());
}

MappedStore* PackageStores::find(const MetadataPart& place)
{
    const auto found = _stores.find(place.URI());
    return found != _stores.end() && found->second->ownerURI() == place.ownerURI() ? found->second.get() : nullptr;
}

MappedStore* PackageStores::map(const MetadataPart& place)
{
    if (MappedStore* pMapped = find(place))
        return pMapped;

    const Standing eStanding = place.standing();
    if (eStanding == Standing::eAbsent && !place.create())
        return nullptr;

    auto pStore = std::make_unique<MappedStore>(place);
    if (eStanding == Standing::eRivals || _stores.contains(place.URI()) ||
        !pStore->read(eStanding != Standing::eUnclaimed))
        place.raiseTaken();
    place.claim();
    return &_add(place, std::move(pStore));
}

bool PackageStores::receive(const MetadataPart& source, const MetadataPart& target, bool bMove)
{
    // A folder's move has already copied the part as one of its resources. Any other part must prove to be metadata.
    const std::string zBytes = contentOf(source.part());
    const bool bCopied = target.standing() == Standing::eUnclaimed && contentOf(target.part()) == zBytes;
    if (!bCopied) {
        if (map(target) == nullptr)
            return false;
        if (!target.part()->replaceData(
                [&](IDataWriter& writer) { return writer.writeAll(zBytes.data(), zBytes.size()); }))
            raise<IOException>(kNotCopied, source.URI());
        _stores.erase(target.URI());
    }
    target.claim();

    if (const MappedStore* pSource = of(source.asset()).find(source)) {
        auto pStore = std::make_unique<MappedStore>(target);
        pStore->follow(*pSource, bMove);
        _add(target, std::move(pStore));
    }
    return true;
}

bool PackageStores::clear()
{
    _stores.clear();
    return registry.erase(this) > 0;
}

void PackageStores::afterMove(IDesignAsset& source, IDesignAsset& copy)
{
    const auto locked = lock();
    auto& target = dynamic_cast<AbstractBoundary&>(copy);
    for (const MetadataType eType : kMetadataTypes) {
        const MetadataPart place(dynamic_cast<AbstractBoundary&>(source), eType);
        if (place.standing() == Standing::eOwn && !of(target).receive(place, MetadataPart(target, eType), true))
            raise<IOException>(kNotCopied, place.URI());
    }
}

void PackageStores::beforeDestroy(IDesignAsset& asset)
{
    const auto locked = lock();
    if (_stores.empty())
        return;

    _stores.erase(asset.URI());
    for (const MetadataType eType : kMetadataTypes) {
        if (const MetadataPart place(dynamic_cast<AbstractBoundary&>(asset), eType); find(place) != nullptr)
            _stores.erase(place.URI());
    }
}

void PackageStores::beforeClose()
{
    const auto locked = lock();
    clear();
}

MappedStore& PackageStores::_add(const MetadataPart& place, std::unique_ptr<MappedStore> pStore)
{
    registry.insert(this);
    return *(_stores[place.URI()] = std::move(pStore));
}

} // namespace zel::data
