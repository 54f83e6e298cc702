#pragma once

#include <veltrix/package/IResource.h>

namespace veltrix::platform::package::infrastructure {

/// The compressor named "deflate". It only carries the mode; the part is compressed when the package is saved.
class ZEL_API DeflateCompressor : public IResource::ICompressor, public PooledObject {
public:
    static constexpr const char16_t* kzModes[] = {u"store", u"fastest", u"fast", u"normal", u"max"};

    static bool Default(teMode eMode) { return eMode == eFastest; }

    WideString type() const override;
    WideString name() const override;
    bool defaults() const override { return Default(_eMode); }
    void mode(teMode eMode) override { _eMode = eMode; }
    teMode mode(WideString* pName = nullptr) const override;

    /// The mode, sign-extended.
    std::uint64_t options() const { return static_cast<std::uint64_t>(static_cast<std::int32_t>(mode())); }

private:
    teMode _eMode = eFastest;
};

} // namespace veltrix::platform::package::infrastructure
