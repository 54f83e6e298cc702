#pragma once

#include <zel/design/IDesignFolder.h>

namespace zel::infrastructure {

/// Gives a boundary over a folder the operations of `IDesignFolder`, each of which forwards to a service; the services
/// load the contents. Instantiated in its source for plain folders, components and segments.
template <class Base>
class ZEL_API FolderFace : public Base {
public:
    using Base::Base;

    WideString name() const override;
    IDesignResource* createResource(const WideString& zName, const WideString& zType,
                                    std::int64_t nExpectedSize = IDesignFolder::knUnknownSize) override;
    void destroyResource(const WideString& zName) override;
    IDesignResourceEnumeration* enumerateResources() override;
    IDesignResource* findResource(const WideString& zName) override;
    IDesignResourceEnumeration* enumerateResourcesByType(const WideString& zType) override;
    IDesignFolder* createFolder(const WideString& zName) override;
    void destroyFolder(const WideString& zName) override;
    void move(IDesignFolder* pIDestination) override;
    IDesignFolderEnumeration* enumerateFolders() override;
    IDesignFolder* findFolder(const WideString& zName) override;
    IDesignSegment* createSegment(const WideString& zName) override;
    IDesignSegmentEnumeration* enumerateSegments() override;
    IDesignSegment* findSegment(const WideString& zName) override;
};

} // namespace zel::infrastructure
