#pragma once

#include <veltrix/core/string/WideString.h>
#include <veltrix/core/time/Time.h>

namespace veltrix::platform::core {

/// A date or time in one of the six W3C forms, from "2008" to "2008-01-31T17:45:30.25+01:00". It keeps the text it was
/// given, precision and zone included, so a signed time is written back exactly; two times are equal when their texts
/// are.
class ZEL_CORE_API W3CTime {
public:
    /// Not valid.
    W3CTime() = default;

    /// Not valid when the text is no W3C time.
    explicit W3CTime(const WideString& zText);

    /// In UTC, to the second. Not valid outside the years 0 to 9999.
    explicit W3CTime(Time time);

    bool isValid() const { return !_zText.isEmpty(); }

    /// Empty when not valid.
    const WideString& getW3CTime() const { return _zText; }

    /// False, and unchanged, when the text is no W3C time.
    bool setW3CTime(const WideString& zText);

    /// The pattern that the text follows, such as "YYYY-MM-DDThh:mm:ssTZD". Empty when not valid.
    WideString getW3CFormat() const;

    bool operator==(const W3CTime& other) const { return _zText == other._zText; }

private:
    WideString _zText = u"";
    const char16_t* _zFormat = u"";
};

} // namespace veltrix::platform::core
