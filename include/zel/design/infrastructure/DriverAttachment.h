#pragma once

#include <zel/design/Interfaces.h>

namespace zel::infrastructure {

class Asset;

/// State that another layer keeps for the contents of one package; see `PackageDriver::attachment`. The driver holds it
/// until it closes, so a reloaded package, or a later one at the same address, starts without.
///
/// The events come on the thread of the operation, with no lock of the driver held, and for every asset concerned,
/// nested ones too. The asset objects are only lent.
class ZEL_API DriverAttachment {
public:
    virtual ~DriverAttachment() = default;

    /// Nothing of the move has happened yet: the time to write unsaved state into parts. An exception refuses the move.
    virtual void beforeMove(IDesignAsset& /*source*/) {}

    /// The copy, which may lie in another package, is complete, and no source is destroyed yet.
    /// The attachments of the source's driver are told.
    virtual void afterMove(IDesignAsset& /*source*/, IDesignAsset& /*copy*/) {}

    /// The asset, still whole, is about to go: it is being destroyed, or it is the source of a move.
    virtual void beforeDestroy(IDesignAsset& /*asset*/) {}

    /// The package is being unloaded or deleted, and can still be used. An exception is reported.
    virtual void beforeClose() {}

    /// The package is about to be saved: the time to write what is kept of the asset into its parts. An exception stops
    /// the save's preparation.
    virtual void beforeSave(Asset& /*asset*/) {}
};

} // namespace zel::infrastructure
