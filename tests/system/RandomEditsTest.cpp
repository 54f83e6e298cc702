// Edits two packages at random and a plain model of each alike. Names come from a small pool, so that namesakes and
// collisions are frequent. To try more seeds than the suite does, set ZEL_SEEDS to their number.

#include "design/security/SecurityFixture.h"
#include "support/PropertyFixture.h"
#include "system/DesignReading.h"

#include <zel/design/services/IDesignAssetService.h>
#include <zel/design/services/IDesignComponentService.h>
#include <zel/design/services/IDesignResourceService.h>
#include <zel/design/services/IDesignSegmentService.h>

#include <cstdlib>
#include <random>

namespace zel::test {
namespace {

using enum DesignModel::teKind;
using enum DesignModel::teProtection;
using Path = DesignModel::Path;
using Kinds = std::initializer_list<DesignModel::teKind>;

constexpr unsigned knSeeds = 4;
constexpr unsigned knSteps = 400;

// Chosen to collide: pairs that differ only in case, a letter outside ASCII beside a percent
// escape, and names like those that the packaging format uses for relationships.
constexpr const char* kzNames[] = {"a", "A", "b", "c", "d", "a.assets", "b.ASSETS", "\xC3\xA9 %41", "_rels", "a.rels"};
// `K` stands twice so that it is drawn half of the time, and `k` differs from it only in case.
constexpr const char* kzClasses[] = {"K", "K", "k", "L"};
constexpr const char* kzTags[] = {"x", "y", "z"};

// The kinds that can hold children. `kAssets` differs in that it has resources but no plain
// folders, which take no links, properties or references here.
constexpr Kinds kFolders{eComponent, eSegment, eFolder};
constexpr Kinds kAssets{eComponent, eSegment, eResource};

/// Ends a step that finds no element to work on.
struct NothingToEdit {};

// `model` is what the open package should hold now, and `saved` what its file should hold.
// `_update` brings `saved` up to date, and `_load` goes back to it.
struct Design {
    std::string zFile;
    std::unique_ptr<IDesignPackage> pPackage;
    DesignModel model;
    DesignModel saved;
};

class RandomEdits : public testing::TestWithParam<unsigned> {
protected:
    RandomEdits()
    {
        // Each package gets a file at once, so that a load has something to read even before the
        // first update. The empty `saved` matches that file.
        for (Design& design : _designs) {
            design.pPackage = client::createDesign(*_pBroker);
            client::saveDesign(*design.pPackage, design.zFile);
        }
    }

    void step()
    {
        struct Edit {
            const char* zName;
            void (RandomEdits::*perform)(Design&);
            // The chance, out of 24, that the edit is kept once it is drawn. More than 24 would
            // have no further effect.
            unsigned nWeight;
        };
        static constexpr Edit kEdits[] = {
            {"create a component", &RandomEdits::_createComponent, 4},
            {"create", &RandomEdits::_createChild, 24},
            {"write", &RandomEdits::_write, 6},
            {"relate", &RandomEdits::_relate, 12},
            {"unrelate", &RandomEdits::_unrelate, 3},
            {"set a thumbnail", &RandomEdits::_setThumbnail, 7},
            {"edit a property", &RandomEdits::_editProperty, 8},
            {"edit a reference", &RandomEdits::_editReference, 5},
            {"ask for a GUID", &RandomEdits::_askForGuid, 3},
            {"move", &RandomEdits::_move, 12},
            {"destroy", &RandomEdits::_destroy, 4},
            {"protect or unlock", &RandomEdits::_changeProtection, 6},
            {"update", &RandomEdits::_update, 3},
            {"save a copy", &RandomEdits::_saveCopy, 1},
            {"load", &RandomEdits::_load, 5},
            {"compare", &RandomEdits::_compare, 2},
        };

        // Draws evenly and keeps the draw with a chance of weight / 24, or else draws again. The
        // weights add up to 105, so `create` makes up 24 of 105 steps and `save a copy` 1 of 105.
        const Edit* pEdit = nullptr;
        do
            pEdit = &_anyOf(kEdits);
        while (_below(24) >= pEdit->nWeight);

        // Noted before the edit runs, so that an edit that throws is still the last one in the
        // history.
        zHistory += '\n' + std::string(pEdit->zName);
        try {
            (this->*pEdit->perform)(_anyDesign());
        } catch (const NothingToEdit&) {
            // Not a failure: early on, for example, there may be no resource to write or link to
            // remove.
            zHistory += ": nothing to edit";
        }
    }

    /// Compares both packages as they are, as they are stored, and with all their components unlocked.
    void finish()
    {
        // The order matters: the open package is checked first, then written and read again, and
        // only then unlocked, so that the last comparison also reaches content that was locked
        // after the load.
        for (Design& design : _designs) {
            _compare(design);
            _update(design);
            _load(design);
            // `_unprotect` changes only the protection of an element that exists, so the loop over
            // the elements stays valid.
            for (const auto& [zPath, element] : design.model.elements) {
                if (element.eProtection == eLocked)
                    _unprotect(design, zPath, IDesignSecurityService::eUnlock);
            }
            _compare(design);
        }
    }

    /// What was done, for the message of a failure.
    std::string zHistory;

private:
    /// The standard distributions differ between libraries, and a seed must mean the same edits everywhere.
    std::size_t _below(std::size_t nLimit) { return _random() % nLimit; }
    // True once in `nChances` draws on average. Each call uses up a random number, so adding or
    // moving one changes what a seed does from there on.
    bool _oneIn(std::size_t nChances) { return _below(nChances) == 0; }

    // Returns a reference into the range, not a copy: `step` keeps the address of the edit, and
    // `_anyDesign` hands out the design itself.
    template <class Range>
    auto _anyOf(Range& range) -> decltype(*std::begin(range))
    {
        // Also keeps `_below` from dividing by zero.
        if (std::empty(range))
            throw NothingToEdit();
        return *std::next(std::begin(range), static_cast<std::ptrdiff_t>(_below(std::size(range))));
    }

    // Hands the text back, so that a choice can be noted in the expression that makes it.
    std::string _noted(std::string zText)
    {
        zHistory += ' ' + zText;
        return zText;
    }

    Design& _anyDesign()
    {
        Design& design = _anyOf(_designs);
        _noted(DesignModel::nameOf(design.zFile));
        return design;
    }

    // Picks from the model, not from the package, so an element that the library lost is still
    // chosen and its absence shows. With `bAlsoLocked` false, what lies in a locked component is
    // left out.
    Path _any(const Design& design, Kinds kinds, bool bAlsoLocked = true)
    {
        std::vector<Path> paths;
        for (const auto& [zPath, element] : design.model.elements) {
            if (std::ranges::count(kinds, element.eKind) > 0 && (bAlsoLocked || !design.model.isLocked(zPath)))
                paths.push_back(zPath);
        }
        return _noted(_anyOf(paths));
    }

    Path _anyOpen(const Design& design, Kinds kinds) { return _any(design, kinds, false); }

    /// Bytes that no other resource has.
    std::string _newBytes() { return _noted("bytes" + std::to_string(++_nVersion)); }

    /// By its URI, which loads little, or by a walk, which loads all on the way.
    template <class Interface = IDesignAsset>
    std::unique_ptr<Interface> _asset(Design& design, const Path& zPath)
    {
        // The segments are listed only for what the listing loads, and the list is dropped at
        // once. A component is spared this, having no folder above it.
        if (zPath != DesignModel::componentOf(zPath) && _oneIn(3))
            own(_parent(design, zPath)->enumerateSegments()).reset();
        return assetAt<Interface>(*design.pPackage, zPath);
    }

    std::unique_ptr<IDesignFolder> _folder(Design& design, const Path& zPath)
    {
        // A plain folder is not an asset and is looked up by name in its parent. `_folder` and
        // `_parent` call each other up the path until they reach a segment or component.
        if (design.model.elements.at(zPath).eKind != eFolder)
            return _asset<IDesignFolder>(design, zPath);
        auto pFolder = own(_parent(design, zPath)->findFolder(DesignModel::nameOf(zPath)));
        return pFolder ? std::move(pFolder) : throw std::runtime_error("no such folder: " + zPath);
    }

    std::unique_ptr<IDesignFolder> _parent(Design& design, const Path& zPath)
    {
        // For `/K/a.x/b` this gives `/K/a.x`. If the model has no such element, the ending is cut
        // off and the parent is `/K/a`.
        const Path zParent = zPath.substr(0, zPath.rfind('/'));
        return _folder(design,
                       design.model.elements.contains(zParent) ? zParent : zParent.substr(0, zParent.rfind('.')));
    }

    /// The library must refuse exactly what the model does.
    template <class Action>
    void _expect(bool bAllowed, Action action)
    {
        // `bAllowed` is worked out before the action runs, so by then the model has already made
        // the change that it allows. An action must not look up by the model what that change has
        // moved.
        if (bAllowed) {
            action();
        } else {
            _noted("(refused)");
            EXPECT_THROW(action(), Exception);
        }
    }

    void _createComponent(Design& design)
    {
        // The class is drawn and noted before the name, as each initializer is complete before the
        // next begins. As two arguments of one call their order would be open, and a seed could
        // differ between compilers.
        const std::string zClass = _noted(_anyOf(kzClasses)), zName = _noted(_anyOf(kzNames));
        // The `delete` frees only the handle that the caller receives. The component stays in the
        // package, as later comparisons expect.
        _expect(design.model.create('/' + zClass + '/' + zName, eComponent),
                [&] { delete design.pPackage->createComponent(zName, zClass); });
    }

    void _createChild(Design& design)
    {
        // Half of the new children are resources.
        constexpr DesignModel::teKind kKinds[] = {eResource, eResource, eSegment, eFolder};
        const Path zFolder = _anyOpen(design, kFolders);
        const std::string zName = _noted(_anyOf(kzNames));
        const DesignModel::teKind eKind = _anyOf(kKinds);
        const auto pFolder = _folder(design, zFolder);

        _expect(design.model.create(design.model.childOf(zFolder, zName), eKind), [&] {
            // The size is only a hint: the resource is created empty either way, with the size
            // given as 0 or as unknown.
            if (eKind == eResource)
                delete pFolder->createResource(zName, u"text/plain", _oneIn(2) ? 0 : IDesignFolder::knUnknownSize);
            else if (eKind == eSegment)
                delete pFolder->createSegment(zName);
            else
                delete pFolder->createFolder(zName);
        });
    }

    void _write(Design& design)
    {
        const Path zPath = _anyOpen(design, {eResource});
        const auto pResource = _asset<IDesignResource>(design, zPath);
        // A reference into the model, so that the assignments below change the expected bytes.
        std::string& zBytes = design.model.elements.at(zPath).zBytes;
        if (_oneIn(3))
            pResource->compression(static_cast<unsigned>(_below(5)));
        // Half of the writes replace the content, and one in eight of those leaves it empty. The
        // rest append.
        if (_oneIn(2))
            return writeResource(*pResource, zBytes = _oneIn(8) ? "" : _newBytes());

        const std::string zMore = _newBytes();
        const auto pStream = own(pResource->createDataStream());
        ASSERT_TRUE(pStream && pStream->open());
        // Reads the old content through the same stream that then writes, and so checks it before
        // it grows.
        EXPECT_EQ(core::io::readToEnd(*pStream), zBytes);
        pStream->seekWrite(0, core::io::eFromEnd);
        EXPECT_TRUE(pStream->writeAll(zMore.data(), zMore.size()) && pStream->close());
        zBytes += zMore;
    }

    /// Only the package can be asked for the components that it links to.
    void _relate(Design& design)
    {
        const bool bFromPackage = _oneIn(4);
        // The source may lie in a locked component, as links can be added there too.
        const Path zSource = bFromPackage ? DesignModel::kzPackage : _any(design, kAssets);
        const Path zTarget = bFromPackage ? _any(design, kAssets) : _any(design, {eSegment, eResource});
        const char* zType = _anyOf(kzLinkTypes);

        const auto pTarget = _asset(design, zTarget);
        // The call succeeds except when an asset is linked to itself. Adding a link that exists
        // already also counts as success and leaves the model as it was.
        EXPECT_EQ(bFromPackage ? design.pPackage->addRelationship(pTarget.get(), zType)
                               : _asset(design, zSource)->addRelationship(pTarget.get(), zType),
                  zSource != zTarget);
        if (zSource != zTarget)
            design.model.links.insert({zSource, zType, zTarget});
    }

    void _unrelate(Design& design)
    {
        // A copy, because the entry that it came from may be erased below.
        const DesignModel::Link link = _anyOf(design.model.links);
        // Drawn apart from the link, so it may name a link that does not exist. Removal must
        // report success even then, and the model loses nothing.
        const char* zType = _anyOf(kzLinkTypes);
        const auto pTarget = _asset(design, _noted(link.zTarget));
        EXPECT_TRUE(link.zSource == DesignModel::kzPackage
                        ? design.pPackage->removeRelationship(pTarget.get(), zType)
                        : _asset(design, _noted(link.zSource))->removeRelationship(pTarget.get(), zType));
        design.model.links.erase({link.zSource, zType, link.zTarget});
    }

    /// None, a new image, or a resource of either package.
    void _setThumbnail(Design& design)
    {
        const Path zPath = _any(design, kAssets);
        const auto pAsset = _asset(design, zPath);
        auto& image = design.model.elements.at(zPath).image;
        // In this branch one case in three passes null, which takes the thumbnail away. Otherwise
        // the new image and the model get the same bytes.
        if (_oneIn(3)) {
            design.model.removeThumbnail(zPath);
            const auto pImage = own(_oneIn(3) ? nullptr : design.pPackage->createThumbnail(u"image/png"));
            if (pImage)
                writeResource(*pImage, image.emplace(_newBytes()));
            return pAsset->thumbnail(pImage.get());
        }

        // May be the same design or the other one, which decides below whether the thumbnail is a
        // link or a copy.
        Design& origin = _anyDesign();
        const Path zResource = _any(origin, {eResource});
        _pBroker->requestAssetService()->copyThumbnail(pAsset.get(), _asset<IDesignResource>(origin, zResource).get());
        // A protected image stays in its package, and the asset keeps the thumbnail it had.
        if (&origin != &design && origin.model.protectionOf(zResource) != DesignModel::ePlain)
            return;
        // Comes after the protected case has returned, since there the old thumbnail must stay.
        // Within one package the thumbnail is a link to the resource, and across packages its
        // bytes are copied.
        design.model.removeThumbnail(zPath);
        if (&origin == &design)
            design.model.links.insert({zPath, DesignModel::kzThumbnail, zResource});
        else
            image = origin.model.elements.at(zResource).zBytes;
    }

    void _editProperty(Design& design)
    {
        const Path zPath = _anyOpen(design, kAssets);
        const std::string zTag = _noted(_anyOf(kzTags));
        const auto pAsset = _asset(design, zPath);
        auto& properties = design.model.elements.at(zPath).properties;

        // The asset whose namesake keeps the place of its properties has none, and says so without throwing.
        if (!design.model.findOrCreateDocument(zPath, DesignModel::kzProperties)) {
            _noted("(refused)");
            EXPECT_FALSE(own(pAsset->createPrimitive(zTag, IDesignProperty::eInt32)) || pAsset->findProperty(zTag));
            return;
        }
        // The model's erase tells whether the property existed. If it did not, the step goes on
        // and creates it.
        if (_oneIn(2) && properties.erase(zTag) > 0) {
            EXPECT_TRUE(pAsset->removeProperty(zTag));
            return;
        }
        // Finds the property if the model knows it and creates it if not. Then both sides get the
        // same new number.
        const auto pProperty = own(properties.contains(zTag) ? pAsset->findProperty(zTag)
                                                             : pAsset->createPrimitive(zTag, IDesignProperty::eInt32));
        ASSERT_TRUE(pProperty);
        set(*pProperty, properties[zTag] = ++_nVersion);
    }

    void _editReference(Design& design)
    {
        const Path zPath = _anyOpen(design, kAssets);
        const std::string zTag = _noted(_anyOf(kzTags));
        const auto pAsset = _asset(design, zPath);
        auto& references = design.model.elements.at(zPath).references;

        // Works as a switch: a tag that is there is removed, and one that is not is added. The
        // document may be refused, and then the call must throw before the new tag enters the
        // model.
        _expect(design.model.findOrCreateDocument(zPath, DesignModel::kzReferences), [&] {
            if (references.erase(zTag) > 0)
                return _pBroker->requestReferenceService()->removeReference(pAsset.get(), zTag);
            EXPECT_TRUE(own(pAsset->createReference(zTag)));
            references.insert(zTag);
        });
    }

    void _askForGuid(Design& design)
    {
        const Path zPath = _any(design, kAssets);
        const std::string zFound = _asset(design, zPath)->guid().uuid();
        std::string& zGuid = design.model.elements.at(zPath).zGuid;
        // The first answer must differ from all GUIDs seen in either package, and later ones must
        // repeat it. After a load that gives up changes the model may know none, and then a new
        // one is expected.
        EXPECT_TRUE(zGuid.empty() ? _guids.insert(zFound).second : zGuid == zFound) << zFound;
        zGuid = zFound;
    }

    void _move(Design& design)
    {
        const Path zPath = _any(design, {eComponent, eSegment, eFolder, eResource});
        const DesignModel::teKind eKind = design.model.elements.at(zPath).eKind;
        Design& destination = _anyDesign();
        // A component has no folder above it and keeps its path, so only the package changes.
        // Source and destination may be the same, and the model decides whether that is allowed.
        if (eKind == eComponent) {
            const auto pComponent = _asset<IDesignComponent>(design, zPath);
            return _expect(design.model.move(zPath, destination.model, zPath), [&] {
                _pBroker->requestComponentService()->moveComponent(destination.pPackage.get(), pComponent.get());
            });
        }

        // Only the destination must be open. The element itself may come from a locked component.
        const Path zFolder = _anyOpen(destination, kFolders);
        const Path zNewPath = destination.model.childOf(zFolder, DesignModel::nameOf(zPath));
        // All handles are fetched before `_expect`, because the model moves the element first and
        // its old path is then gone.
        const auto pDestination = _folder(destination, zFolder);
        const auto pResource = eKind == eResource ? _asset<IDesignResource>(design, zPath) : nullptr;
        const auto pFolder = pResource ? nullptr : _folder(design, zPath);
        _expect(design.model.move(zPath, destination.model, zNewPath), [&] {
            if (pResource)
                _pBroker->requestResourceService()->moveResource(pDestination.get(), pResource.get());
            else
                pFolder->move(pDestination.get());
        });
    }

    void _destroy(Design& design)
    {
        const Path zPath = _any(design, {eComponent, eSegment, eFolder, eResource});
        IDesignResourceService& service = *_pBroker->requestResourceService();
        // Only resources have a call of their own. Components, segments and folders are all
        // destroyed as folders.
        if (design.model.elements.at(zPath).eKind == eResource)
            service.destroyResource(_asset<IDesignResource>(design, zPath).get());
        else
            service.destroyFolder(_folder(design, zPath).get());
        // After the library call, because `_folder` needs the element in the model to find it.
        design.model.destroy(zPath);
    }

    void _changeProtection(Design& design)
    {
        const Path zPath = _any(design, {eComponent});
        DesignModel::teProtection& eProtection = design.model.elements.at(zPath).eProtection;
        // What is protected already is unlocked or stripped of its protection, with even chances.
        // That includes a component that is unlocked by now, for which unlocking again must do no
        // harm.
        if (eProtection != ePlain)
            return _unprotect(design, zPath,
                              _oneIn(2) ? IDesignSecurityService::eUnlock : IDesignSecurityService::eRemoveProtection);

        _pBroker->requestSecurityService()->protectAsset(_asset(design, zPath).get(), _key.data(),
                                                         core::crypto::eAES256, core::crypto::eCBC);
        // Protected, but still readable in the open package. It counts as locked only after a
        // load.
        eProtection = eUnlocked;
    }

    void _unprotect(Design& design, const Path& zPath, IDesignSecurityService::teRemovalMode eRemoval)
    {
        const bool bUnlocks = eRemoval == IDesignSecurityService::eUnlock;
        _noted(bUnlocks ? "(unlock)" : "(remove protection)");
        _pBroker->requestSecurityService()->unprotectAsset(_asset(design, zPath).get(), _key.data(), eRemoval);
        design.model.elements.at(zPath).eProtection = bUnlocks ? eUnlocked : ePlain;
    }

    void _update(Design& design)
    {
        design.pPackage->update();
        // `stored()` is the model as a reader of the file would find it, which can differ from the
        // open package, for instance in what is locked.
        design.saved = design.model.stored();
    }

    /// The package must not come to depend on the copy, nor take it for its own file.
    void _saveCopy(Design& design)
    {
        const std::string zCopy = _directory / "copy";
        client::saveDesign(*design.pPackage, zCopy);
        // The loaded copy is gone at the end of this statement, before its file is removed.
        EXPECT_TRUE(matches(*client::loadDesign(*_pBroker, zCopy), design.model.stored()));
        std::remove(zCopy.c_str());
    }

    /// Now and then what was not saved is given up.
    void _load(Design& design)
    {
        // One load in five skips the update, and everything since the last one is lost in package
        // and model alike.
        if (!_oneIn(5))
            _update(design);
        // Either a new package object reads the file, or the same object drops its content and
        // reads it again.
        if (_oneIn(2)) {
            design.pPackage = client::loadDesign(*_pBroker, design.zFile);
        } else {
            design.pPackage->unload();
            design.pPackage->load();
        }
        design.model = design.saved;
    }

    void _compare(Design& design) { EXPECT_TRUE(matches(*design.pPackage, design.model)); }

    const Reports _reports;
    // The order of the members matters: `_designs` takes its paths from `_directory`, and is
    // destroyed before the broker that made its packages.
    const ScratchDirectory _directory;
    const client::KeyProxy _key = proxyOf(1);
    const std::unique_ptr<DesignPackageServiceBroker> _pBroker = client::createDesignBroker();
    Design _designs[2] = {{_directory / "left"}, {_directory / "right"}};
    std::mt19937 _random{GetParam()};
    // Shared by both packages and not cleared by a load.
    std::set<std::string> _guids;
    // Counts on through loads, so that bytes and property values never repeat within a run.
    int _nVersion = 0;
};

TEST_P(RandomEdits, AgreeWithAPlainModel)
{
    try {
        // Stops at the first failure, since later steps would only report its consequences and
        // lengthen the history.
        for (unsigned nStep = 0; nStep < knSteps && !HasFailure(); ++nStep)
            step();
        if (!HasFailure())
            finish();
    } catch (const std::exception& failure) {
        ADD_FAILURE() << failure.what();
    }
    EXPECT_FALSE(HasFailure()) << "after these edits:" << zHistory;
}

// `ZEL_SEEDS=10` runs the seeds 0 to 9, and without it 0 to 3 are run. The value must begin with a
// number, or `std::stoul` throws.
unsigned seedCount()
{
    const char* zCount = std::getenv("ZEL_SEEDS");
    return zCount ? static_cast<unsigned>(std::stoul(zCount)) : knSeeds;
}

INSTANTIATE_TEST_SUITE_P(Seeds, RandomEdits, testing::Range(0u, seedCount()));

} // namespace
} // namespace zel::test
