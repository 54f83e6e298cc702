/*
 * Checks a time text against the W3C date and time forms and remembers which form it has. A
 * Scanner eats the text from the front; formatOf reads year, month and day, and formatOfClock
 * takes over at the T. Both constructors go through setW3CTime, so text and format are set
 * together or not at all.
 */
#include <veltrix/core/time/W3CTime.h>

#include <chrono>
#include <cstdio>
#include <optional>
#include <string_view>

namespace veltrix::platform::core {
namespace {

/// Takes the fields of a time off the front of its text.
class Scanner {
public:
    explicit Scanner(std::u16string_view zText) : _zRest(zText) {}

    bool atEnd() const { return _zRest.empty(); }

    bool take(char16_t c)
    {
        if (!_zRest.starts_with(c))
            return false;
        _zRest.remove_prefix(1);
        return true;
    }

    /// Exactly that many digits, within a range.
    std::optional<unsigned> number(int nDigits, unsigned nMin, unsigned nMax)
    {
        // A failure leaves the digits already read consumed, so callers give up rather than try
        // another form.
        unsigned nValue = 0;
        for (; nDigits > 0; --nDigits) {
            if (atEnd() || _zRest.front() < u'0' || _zRest.front() > u'9')
                return std::nullopt;
            nValue = nValue * 10 + (_zRest.front() - u'0');
            _zRest.remove_prefix(1);
        }
        return nValue >= nMin && nValue <= nMax ? std::optional(nValue) : std::nullopt;
    }

    bool fraction()
    {
        // The value and the length of the fraction do not matter, but there must be at least one
        // digit.
        const std::size_t nBefore = _zRest.size();
        while (number(1, 0, 9)) {
        }
        return _zRest.size() < nBefore;
    }

    bool hoursAndMinutes() { return number(2, 0, 23) && take(u':') && number(2, 0, 59); }
    bool zone() { return take(u'Z') || ((take(u'+') || take(u'-')) && hoursAndMinutes()); }

private:
    std::u16string_view _zRest;
};

const char16_t* formatOfClock(Scanner& scanner)
{
    if (!scanner.take(u'T') || !scanner.hoursAndMinutes())
        return nullptr;

    const char16_t* zFormat = u"YYYY-MM-DDThh:mmTZD";
    if (scanner.take(u':')) {
        if (!scanner.number(2, 0, 59))
            return nullptr;
        zFormat = u"YYYY-MM-DDThh:mm:ssTZD";
        if (scanner.take(u'.'))
            zFormat = scanner.fraction() ? u"YYYY-MM-DDThh:mm:ss.sTZD" : nullptr;
    }
    // A clock time needs a zone, so 2024-05-06T07:08 is refused. A point without digits has left
    // zFormat null, which comes out here too.
    return scanner.zone() && scanner.atEnd() ? zFormat : nullptr;
}

/// Null when the text follows none of the forms or names no day of the calendar.
const char16_t* formatOf(std::u16string_view zText)
{
    using namespace std::chrono;
    Scanner scanner(zText);

    const auto nYear = scanner.number(4, 0, 9999);
    // The text may end after any field of the date, but a dash must lead on to two digits: 2024-05
    // is a month, 2024- is nothing.
    if (!nYear || scanner.atEnd())
        return nYear ? u"YYYY" : nullptr;

    const auto nMonth = scanner.take(u'-') ? scanner.number(2, 1, 12) : std::nullopt;
    if (!nMonth || scanner.atEnd())
        return nMonth ? u"YYYY-MM" : nullptr;

    const auto nDay = scanner.take(u'-') ? scanner.number(2, 1, 31) : std::nullopt;
    // The range 1 to 31 is only a first sieve; the calendar check turns away 2023-02-29 and lets
    // 2024-02-29 through.
    if (!nDay || !(year(static_cast<int>(*nYear)) / month(*nMonth) / day(*nDay)).ok())
        return nullptr;
    return scanner.atEnd() ? u"YYYY-MM-DD" : formatOfClock(scanner);
}

} // namespace

W3CTime::W3CTime(const WideString& zText)
{
    setW3CTime(zText);
}

W3CTime::W3CTime(Time time)
{
    using namespace std::chrono;
    const sys_seconds moment{seconds(time.seconds())};
    // The text has four digits for the year, so a moment outside 0000 to 9999 sets nothing.
    if (moment < sys_days(year(0) / 1 / 1) || moment >= sys_days(year(10000) / 1 / 1))
        return;

    // Rounds down, not towards zero: one second before 1970 becomes 1969-12-31 and 23:59:59 rather
    // than a negative clock.
    const sys_days midnight = floor<days>(moment);
    const year_month_day date(midnight);
    const hh_mm_ss clock(moment - midnight);

    char zText[80];
    std::snprintf(zText, sizeof zText, "%04d-%02u-%02uT%02ld:%02ld:%02ldZ", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()), clock.hours().count(),
                  clock.minutes().count(), clock.seconds().count());
    setW3CTime(zText);
}

bool W3CTime::setW3CTime(const WideString& zText)
{
    // A refused text leaves the earlier text and format as they were.
    const char16_t* zFormat = formatOf(zText);
    if (zFormat == nullptr)
        return false;
    _zText = zText;
    _zFormat = zFormat;
    return true;
}

WideString W3CTime::getW3CFormat() const
{
    return _zFormat;
}

} // namespace veltrix::platform::core
