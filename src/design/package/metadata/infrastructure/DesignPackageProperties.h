/*
 * Offers a logical root's core properties through typed getters and setters, each bound to one
 * property name. Text goes straight through `_text` and `_setText`, times are converted to and
 * from their W3C text, and the revision has its own conversion in the source file. Nothing is
 * cached, so each getter asks the root again.
 */
#pragma once

#include <zel/design/metadata/IDesignPackageProperties.h>
#include <zel/logical/package/Forward.h>

namespace zel {

/// The core properties of a logical root, with their types. It does not keep the root alive.
class DesignPackageProperties final : public IDesignPackageProperties {
public:
    // Keeps only a weak reference, so the caller must hold the root for as long as the properties
    // are to work.
    explicit DesignPackageProperties(const SharedPtr<logical::package::Root>& spRoot);

    // The literal is the key in the root's properties. Getter and setter must use the same one,
    // and changing it would lose sight of values already stored.
    WideString category() override { return _text(u"category"); }
    void category(const WideString& zText) override { _setText(u"category", zText); }
    WideString contentStatus() override { return _text(u"contentStatus"); }
    void contentStatus(const WideString& zText) override { _setText(u"contentStatus", zText); }
    WideString contentType() override { return _text(u"contentType"); }
    void contentType(const WideString& zText) override { _setText(u"contentType", zText); }
    // An absent property hands an empty text to the time's constructor.
    core::W3CTime created() override { return core::W3CTime(_text(u"created")); }
    void created(const core::W3CTime& time) override { _setText(u"created", time.getW3CTime()); }
    WideString creator() override { return _text(u"creator"); }
    void creator(const WideString& zText) override { _setText(u"creator", zText); }
    WideString description() override { return _text(u"description"); }
    void description(const WideString& zText) override { _setText(u"description", zText); }
    WideString identifier() override { return _text(u"identifier"); }
    void identifier(const WideString& zText) override { _setText(u"identifier", zText); }
    WideString keywords() override { return _text(u"keywords"); }
    void keywords(const WideString& zText) override { _setText(u"keywords", zText); }
    WideString language() override { return _text(u"language"); }
    void language(const WideString& zText) override { _setText(u"language", zText); }
    WideString lastModifiedBy() override { return _text(u"lastModifiedBy"); }
    void lastModifiedBy(const WideString& zText) override { _setText(u"lastModifiedBy", zText); }
    core::W3CTime lastPrinted() override { return core::W3CTime(_text(u"lastPrinted")); }
    void lastPrinted(const core::W3CTime& time) override { _setText(u"lastPrinted", time.getW3CTime()); }
    core::W3CTime modified() override { return core::W3CTime(_text(u"modified")); }
    void modified(const core::W3CTime& time) override { _setText(u"modified", time.getW3CTime()); }
    // Not a pure read: it writes a zero when no revision is stored.
    unsigned int revision() override;
    void revision(unsigned int nRevision) override;
    WideString subject() override { return _text(u"subject"); }
    void subject(const WideString& zText) override { _setText(u"subject", zText); }
    WideString title() override { return _text(u"title"); }
    void title(const WideString& zText) override { _setText(u"title", zText); }
    WideString version() override { return _text(u"version"); }
    void version(const WideString& zText) override { _setText(u"version", zText); }

private:
    // Empty when the root is gone, has no properties or lacks the value; callers cannot tell these
    // apart.
    WideString _text(const WideString& zName) const;
    void _setText(const WideString& zName, const WideString& zText);

    WeakPtr<logical::package::Root> _wpRoot;
};

} // namespace zel
