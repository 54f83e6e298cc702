#include "design/package/reference/infrastructure/DesignReferenceFingerprint.h"

namespace zel {
namespace {

constexpr ReferenceTable::Origin kOrigin{"zel::DesignReferenceFingerprint::DesignReferenceFingerprint",
                                         "DesignReferenceFingerprint"};

/// What tells a digest from extra data.
struct Vocabulary {
    const char16_t* zMember;
    ReferenceTable::Origin origin;
    ReferenceTable::Text type;
    ReferenceTable::Text value;
};

constexpr Vocabulary kDigest{u"digest",
                             {"zel::DesignReferenceDigest::DesignReferenceDigest", "DesignReferenceDigest"},
                             {u"type", "!zType.isEmpty()", "zel::DesignReferenceDigest::type"},
                             {u"value", "!zValue.isEmpty()", "zel::DesignReferenceDigest::value"}};
constexpr Vocabulary kExtra{u"extra",
                            {"zel::DesignReferenceExtra::DesignReferenceExtra", "DesignReferenceExtra"},
                            {u"type", "!zType.isEmpty()", "zel::DesignReferenceExtra::type"},
                            {u"value", "!zValue.isEmpty()", "zel::DesignReferenceExtra::value"}};

template <class Interface, const Vocabulary& kWords>
class TypedValue final : public Interface, public PooledObject {
public:
    static constexpr const char16_t* kzMember = kWords.zMember;

    explicit TypedValue(ReferenceTable::Pointer pTable) : _table(std::move(pTable), kWords.origin) {}

    static std::unique_ptr<TypedValue> create(ReferenceTable& owner, const WideString& zType, const WideString& zValue)
    {
        if (!ReferenceTable::accepts(kWords.type, zType) || !ReferenceTable::accepts(kWords.value, zValue))
            return nullptr;

        auto pObject = owner.create<TypedValue>();
        pObject->type(zType);
        pObject->value(zValue);
        return pObject;
    }

    void type(const WideString& zType) override { _table.setText(kWords.type, zType); }
    WideString type() const override { return _table.text(kWords.type); }
    void value(const WideString& zValue) override { _table.setText(kWords.value, zValue); }
    WideString value() const override { return _table.text(kWords.value); }

private:
    ReferenceTable _table;
};

using DesignReferenceDigest = TypedValue<IDesignReferenceDigest, kDigest>;
using DesignReferenceExtra = TypedValue<IDesignReferenceExtra, kExtra>;

} // namespace

DesignReferenceFingerprint::DesignReferenceFingerprint(ReferenceTable::Pointer pTable)
    : _table(std::move(pTable), kOrigin)
{}

void DesignReferenceFingerprint::removeIdentifier()
{
    _table.remove(_kIdentifier.zName);
    removeVersion();
}

void DesignReferenceFingerprint::removeVersion()
{
    _table.remove(_kVersion.zName);
    removeRevision();
}

IDesignReferenceDigest* DesignReferenceFingerprint::digest()
{
    return _table.find<DesignReferenceDigest>();
}

IDesignReferenceDigest* DesignReferenceFingerprint::createDigest(const WideString& zType, const WideString& zValue)
{
    return DesignReferenceDigest::create(_table, zType, zValue).release();
}

void DesignReferenceFingerprint::removeDigest()
{
    _table.remove(DesignReferenceDigest::kzMember);
}

IDesignReferenceExtra* DesignReferenceFingerprint::extra()
{
    return _table.find<DesignReferenceExtra>();
}

IDesignReferenceExtra* DesignReferenceFingerprint::createExtra(const WideString& zType, const WideString& zValue)
{
    return DesignReferenceExtra::create(_table, zType, zValue).release();
}

void DesignReferenceFingerprint::removeExtra()
{
    _table.remove(DesignReferenceExtra::kzMember);
}

} // namespace zel
