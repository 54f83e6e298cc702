#include "design/package/reference/infrastructure/DesignReferenceContext.h"

namespace zel {
namespace {

constexpr ReferenceTable::Origin kOrigin{"zel::DesignReferenceContext::DesignReferenceContext",
                                         "DesignReferenceContext"};
constexpr ReferenceTable::Origin kProductOrigin{"zel::DesignReferenceProduct::DesignReferenceProduct",
                                                "DesignReferenceProduct"};

constexpr ReferenceTable::Text kName{u"name", "!zName.isEmpty()", "zel::DesignReferenceProduct::name"};
constexpr ReferenceTable::Text kVersion{u"version", "!zVersion.isEmpty()", "zel::DesignReferenceProduct::version"};
constexpr ReferenceTable::Text kSignature{u"signature", "!zSignature.isEmpty()",
                                          "zel::DesignReferenceProduct::signature"};

class DesignReferenceProduct final : public IDesignReferenceProduct, public PooledObject {
public:
    static constexpr const char16_t* kzMember = u"product";

    explicit DesignReferenceProduct(ReferenceTable::Pointer pTable) : _table(std::move(pTable), kProductOrigin) {}

    void name(const WideString& zName) override { _table.setText(kName, zName); }
    WideString name() const override { return _table.text(kName); }
    void version(const WideString& zVersion) override { _table.setText(kVersion, zVersion); }
    WideString version() const override { return _table.text(kVersion); }
    void signature(const WideString& zSignature) override { _table.setText(kSignature, zSignature); }
    WideString signature() const override { return _table.text(kSignature); }
    void removeSignature() override { _table.remove(kSignature.zName); }

private:
    ReferenceTable _table;
};

} // namespace

DesignReferenceContext::DesignReferenceContext(ReferenceTable::Pointer pTable) : _table(std::move(pTable), kOrigin) {}

IDesignReferenceProduct* DesignReferenceContext::product()
{
    return _table.find<DesignReferenceProduct>();
}

IDesignReferenceProduct* DesignReferenceContext::createProduct(const WideString& zName, const WideString& zVersion)
{
    if (!ReferenceTable::accepts(kName, zName) || !ReferenceTable::accepts(kVersion, zVersion))
        return nullptr;

    auto pProduct = _table.create<DesignReferenceProduct>();
    pProduct->name(zName);
    pProduct->version(zVersion);
    return pProduct.release();
}

void DesignReferenceContext::removeProduct()
{
    _table.remove(DesignReferenceProduct::kzMember);
}

} // namespace zel
