#pragma once

#include "design/package/reference/infrastructure/ReferenceTable.h"

#include <zel/design/reference/IDesignReferenceFingerprint.h>

namespace zel {

/// The "fingerprint" table of a target or a resolution.
class DesignReferenceFingerprint final : public IDesignReferenceFingerprint, public PooledObject {
public:
    static constexpr const char16_t* kzMember = u"fingerprint";

    explicit DesignReferenceFingerprint(ReferenceTable::Pointer pTable);

    void identifier(const WideString& zIdentifier) override { _table.setText(_kIdentifier, zIdentifier); }
    WideString identifier() const override { return _table.text(_kIdentifier); }
    void removeIdentifier() override;

    void version(const WideString& zVersion) override { _table.setText(_kVersion, zVersion); }
    WideString version() const override { return _table.text(_kVersion); }
    void removeVersion() override;

    void revision(const WideString& zRevision) override { _table.setText(_kRevision, zRevision); }
    WideString revision() const override { return _table.text(_kRevision); }
    void removeRevision() override { _table.remove(_kRevision.zName); }

    IDesignReferenceDigest* digest() override;
    IDesignReferenceDigest* createDigest(const WideString& zType, const WideString& zValue) override;
    void removeDigest() override;

    IDesignReferenceExtra* extra() override;
    IDesignReferenceExtra* createExtra(const WideString& zType, const WideString& zValue) override;
    void removeExtra() override;

private:
    static constexpr ReferenceTable::Text _kIdentifier{u"identifier", "!zIdentifier.isEmpty()",
                                                       "zel::DesignReferenceFingerprint::identifier"};
    static constexpr ReferenceTable::Text _kVersion{u"version", "!zVersion.isEmpty()",
                                                    "zel::DesignReferenceFingerprint::version"};
    static constexpr ReferenceTable::Text _kRevision{u"revision", "!zRevision.isEmpty()",
                                                     "zel::DesignReferenceFingerprint::revision"};

    ReferenceTable _table;
};

} // namespace zel
