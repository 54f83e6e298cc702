/*
 * Walks a package through its interfaces and rebuilds it as a DesignModel, so that the facts of
 * both can be compared as sorted lines. The walk goes from the package's links to its components
 * and down through resources, segments and folders. A parent is entered in the found model before
 * its children, because their paths and locks are looked up through it. Errors in reading become
 * lines among the facts, while some contradictions inside the package are raised as test
 * expectations at once. A last pass over the raw parts adds what the walk does not show.
 */
#include "system/DesignReading.h"

#include "support/PropertyFixture.h"

#include <zel/design/metadata/Units.h>

namespace zel::test {
namespace {

using data::IDataFrontEnd;
using Path = DesignModel::Path;

/// Adds the URIs of an enumeration of assets, which it takes over.
template <class Enumeration>
void collect(std::multiset<Path>& uris, Enumeration* pEnumeration)
{
    for (const auto& pAsset : eachOwned(pEnumeration))
        uris.insert(pAsset->URI().utf8());
}

/// Reads a package into a model. The expected one says only what is locked and whose GUID exists.
class Reading {
public:
    Reading(IDesignPackage& package, const DesignModel& expected) : _package(package), _expected(expected)
    {
        // Each step is tolerated on its own, so the components are still read when the links of
        // the package fail.
        _tolerate("/", [&] { _readLinks(package, DesignModel::kzPackage); });
        _tolerate("/", [&] {
            for (const char* zType : kzLinkTypes) {
                // Links to components are taken by type alone and have no part in the comparison
                // that _readLinks() makes.
                for (const auto& pComponent : eachOwned(package.findRelatedComponentByType(zType)))
                    found.links.insert({DesignModel::kzPackage, zType, pComponent->URI().utf8()});
            }
        });
        _tolerate("/", [&] {
            for (const auto& pComponent : eachOwned(package.enumerateComponents()))
                _readFolder(*pComponent, _readAsset(*pComponent, DesignModel::eComponent));
        });
    }

    DesignModel found;
    /// The elements that could not be read, one a line.
    std::vector<std::string> failures;
    /// The components that cannot tell whether they are protected.
    std::vector<Path> unsure;

private:
    /// Notes an element that fails to be read, in place of what it would have shown.
    template <class Action>
    void _tolerate(const Path& zPath, Action action)
    {
        // What was read before the throw stays in the found model, and one path can give several
        // lines, one for each step that failed. Exceptions of unrelated types pass through and end
        // the reading.
        try {
            action();
        } catch (const Exception&) {
            failures.push_back(zPath + " fails to be read");
        }
    }

    void _readFolder(IDesignFolder& folder, const Path& zPath)
    {
        _tolerate(zPath, [&] {
            for (const auto& pResource : eachOwned(folder.enumerateResources())) {
                const Path zResource = _readAsset(*pResource, DesignModel::eResource);
                // The bytes of XML resources stay out of the facts. The lock is that of the
                // component, which the walk has entered by now.
                if (!found.isLocked(zResource) && pResource->type() != u"application/xml")
                    _tolerate(zResource, [&] { found.elements.at(zResource).zBytes = _readBytes(*pResource); });
            }
        });
        _tolerate(zPath, [&] {
            for (const auto& pSegment : eachOwned(folder.enumerateSegments()))
                _readFolder(*pSegment, _readAsset(*pSegment, DesignModel::eSegment));
        });
        _tolerate(zPath, [&] {
            for (const auto& pFolder : eachOwned(folder.enumerateFolders())) {
                const Path zFolder = found.childOf(zPath, pFolder->name().utf8());
                // Has to be entered before the descent, since childOf() looks the folder up with
                // at() and throws if it is absent.
                found.elements[zFolder] = {DesignModel::eFolder};
                _readFolder(*pFolder, zFolder);
            }
        });
    }

    std::string _readBytes(IDesignResource& resource)
    {
        const auto pReader = own(resource.createDataReader());
        // A missing reader and a failed open() are told alike, and the empty result lets the walk
        // go on.
        if (pReader && pReader->open())
            return core::io::readToEnd(*pReader);
        failures.push_back(resource.URI().utf8() + " cannot be opened");
        return {};
    }

    Path _readAsset(IDesignAsset& asset, DesignModel::teKind eKind)
    {
        const Path zPath = asset.URI().utf8();
        const auto expected = _expected.elements.find(zPath);
        const bool bExpected = expected != _expected.elements.end();

        // A std::map keeps references to its elements valid while others are inserted, so this one
        // can be held through the steps below.
        DesignModel::Element& element = found.elements[zPath] = {eKind};
        // A component that cannot tell whether it is protected is read as locked, and said to be neither.
        bool bKnown = eKind != DesignModel::eComponent;
        element.eProtection = bKnown ? DesignModel::ePlain : DesignModel::eLocked;
        _tolerate(zPath, [&] {
            // isProtected() does not say whether a component is locked, so the expected model
            // settles it: a protected component that it does not call locked is taken as unlocked,
            // and its contents are read. A throw leaves the component locked and bKnown false.
            if (!bKnown && !asset.isProtected())
                element.eProtection = DesignModel::ePlain;
            else if (!bKnown && !(bExpected && _expected.isLocked(zPath)))
                element.eProtection = DesignModel::eUnlocked;
            bKnown = true;
        });
        if (!bKnown)
            unsure.push_back(zPath);
        // A GUID that the model lacks is not asked for here, but a part for it ending in .guid
        // would still be reported by addLeftovers().
        if (bExpected && !expected->second.zGuid.empty())
            _tolerate(zPath, [&] { element.zGuid = _guidOf(asset, expected->second.zGuid); });

        if (found.isLocked(zPath))
            _tolerate(zPath, [&] { EXPECT_TRUE(asset.isProtected()) << zPath << " was stored in the clear"; });
        else
            _tolerate(zPath, [&] { _readMetadata(asset, element); });
        _tolerate(zPath, [&] { _readThumbnail(asset, zPath); });
        _tolerate(zPath, [&] { _readLinks(asset, zPath); });
        return zPath;
    }

    std::string _guidOf(IDesignAsset& asset, const std::string& zExpected)
    {
        ZELUUID guid;
        guid.uuid(zExpected.c_str());
        // One of the three searches must lead from the expected GUID back to this asset. Otherwise
        // the text returned completes the line "has the GUID by which it is not found", which then
        // shows up as unexpected.
        const std::unique_ptr<IDesignAsset> candidates[] = {own(_package.findComponentByGUID(guid)),
                                                            own(_package.findSegmentByGUID(guid)),
                                                            own(_package.findResourceByGUID(guid))};
        const auto isAsset = [&](const auto& pCandidate) { return pCandidate && pCandidate->URI() == asset.URI(); };
        return std::ranges::any_of(candidates, isAsset) ? asset.guid().uuid() : "by which it is not found";
    }

    static void _readMetadata(IDesignAsset& asset, DesignModel::Element& element)
    {
        // Properties are enumerated only where the user XML is mapped; references are read either
        // way.
        if (IDataFrontEnd::mapped(&asset, IDataFrontEnd::eUserXML)) {
            for (const auto& pProperty : eachOwned(asset.enumerateProperties())) {
                element.properties[pProperty->name().utf8()] = get<int>(*pProperty);
                // A property without a unit gets no entry, as in the expected model, so it gives
                // no line about a unit.
                if (pProperty->unit() != data::kNoUnit)
                    element.units[pProperty->name().utf8()] = pProperty->unit();
            }
        }
        for (const auto& pReference : eachOwned(asset.enumerateReferences()))
            element.references.insert(pReference->identifier().utf8());
    }

    void _readThumbnail(IDesignAsset& asset, const Path& zPath)
    {
        const auto pThumbnail = own(asset.thumbnail());
        // An image under /thumbnails/ is compared by its bytes, and a thumbnail elsewhere by its
        // path, as a link.
        if (pThumbnail && pThumbnail->URI().startsWith(u"/thumbnails/"))
            found.elements.at(zPath).image = _readBytes(*pThumbnail);
        else if (pThumbnail)
            found.links.insert({zPath, DesignModel::kzThumbnail, pThumbnail->URI().utf8()});
    }

    /// The links by type come from the parts and those of all types from the network; the two must agree.
    template <class Source>
    void _readLinks(Source& source, const Path& zPath)
    {
        std::set<Path> ofAnyType;
        for (const char* zType : kzLinkTypes) {
            std::multiset<Path> targets;
            collect(targets, source.findRelatedResourceByType(zType));
            collect(targets, source.findRelatedSegmentByType(zType));
            // The multiset keeps repeats, so a second link of one type to the same target fails to
            // be inserted and is noticed.
            for (const Path& zTarget : targets) {
                EXPECT_TRUE(found.links.insert({zPath, zType, zTarget}).second)
                    << zPath << " links twice to " << zTarget;
                ofAnyType.insert(zTarget);
            }
        }

        std::multiset<Path> connected;
        collect(connected, source.enumerateRelatedResources());
        collect(connected, source.enumerateRelatedSegments());
        // A target linked by both types stands once in ofAnyType and so must stand once in
        // connected. Both containers are sorted, which lets them be compared in step.
        EXPECT_TRUE(std::ranges::equal(connected, ofAnyType)) << "the links of " << zPath << " disagree";
    }

    IDesignPackage& _package;
    const DesignModel& _expected;
};

/// Whether a part is an asset of the model, one that the asset needs, or one of the package's properties and
/// signatures.
bool isAccountedFor(const Path& zPart, const DesignModel& model)
{
    if (model.elements.contains(zPart) || zPart.starts_with("/thumbnails/") || zPart == "/package.guid" ||
        zPart == "/docProps/core.xml" || zPart.starts_with("/package/services/digital-signature/"))
        return true;

    // Without its last suffix the name gives the owner: /K/a.pwd belongs to /K/a. That part is
    // accepted if the owner's component is protected, and a .guid part if the model has a GUID for
    // the owner.
    const auto owner = model.elements.find(zPart.substr(0, zPart.rfind('.')));
    if (owner == model.elements.end())
        return false;
    return zPart.ends_with(".pwd") ? model.protectionOf(owner->first) != DesignModel::ePlain
                                   : zPart.ends_with(".guid") && !owner->second.zGuid.empty();
}

/// What no walk over the assets would show: parts left behind, and relationships to nothing.
void addLeftovers(Names& facts, Root& root, const DesignModel& model)
{
    const auto addDangling = [&](logical::package::RelationshipSource& source) {
        // A failure ends the list of this source, and the sources after it are still examined.
        try {
            for (const auto& spRelationship : source.relationshipList()) {
                if (!root.part(spRelationship->target()))
                    facts.push_back((source.name() + u" points at the missing " + spRelationship->target()).utf8());
            }
        } catch (const Exception&) {
            facts.push_back(source.name().utf8() + " fails to be read");
        }
    };
    addDangling(root);
    for (const SharedPtr<Part>& spPart : root.partList(true)) {
        addDangling(*spPart);
        if (!isAccountedFor(spPart->name().utf8(), model))
            facts.push_back(spPart->name().utf8() + " is a part of nothing");
    }
}

std::string difference(const Names& left, const Names& right, const std::string& zLabel)
{
    Names facts;
    // Both inputs must be sorted. Repeats count: a line found twice but expected once is left over
    // once.
    std::ranges::set_difference(left, right, std::back_inserter(facts));

    std::string zText;
    for (const std::string& zFact : facts)
        zText += '\n' + zLabel + zFact;
    return zText;
}

} // namespace

Names factsOf(IDesignPackage& package, const DesignModel& expected)
{
    const Reading reading(package, expected);
    Names found = reading.found.facts();
    // For these the lock was only assumed, so the line that facts() made of it is taken out again.
    // The text must match the wording there.
    for (const Path& zPath : reading.unsure)
        std::erase(found, zPath + " is a protected component");
    found.insert(found.end(), reading.failures.begin(), reading.failures.end());
    // Judged by the expected model and not by the found one, so the part of an asset that the
    // model lacks is told as a part of nothing too.
    addLeftovers(found, *driverOf(package).logicalRoot(), expected);
    // The added lines came in no order, and both the comparison and difference() rely on sorted
    // facts.
    std::ranges::sort(found);
    return found;
}

testing::AssertionResult matches(IDesignPackage& package, const DesignModel& model)
{
    const Names expected = model.facts();
    const Names found = factsOf(package, model);

    if (found == expected)
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << difference(expected, found, "missing: ")
                                       << difference(found, expected, "unexpected: ");
}

} // namespace zel::test
