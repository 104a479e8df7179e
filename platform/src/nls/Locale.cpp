// The user's locale: its language, number separators and country, as the host sets them.
#include <winnls.h>

#include <winbase.h>
#include <winerror.h>

#include <tvp/codepage.h>
#include <tvp/testing/printers.h>

#include <cstring>
#include <mutex>
#include <string>

namespace tvp {

namespace {

// Guards g_locale so setUserLocale and userLocale read and replace the settings as a unit. The
// language itself is taken from GetUserDefaultLangID, because setUserDefaultLangID can change it
// apart from g_locale.
std::mutex g_lock;
UserLocale g_locale;

std::u16string decimalText(long value) {
    // to_string yields only ASCII digits and '-', so widening byte by byte is exact: -5 gives
    // u"-5".
    std::string digits = std::to_string(value);
    return std::u16string(digits.begin(), digits.end());
}

// Gives exactly `width` upper-case digits, zero-padded, and drops higher digits: 1033 with width 4
// gives "0409".
std::u16string hexText(unsigned value, int width) {
    static const char16_t kDigits[] = u"0123456789ABCDEF";
    std::u16string text(size_t(width), u'0');
    for (int i = width - 1; i >= 0; --i) {
        text[size_t(i)] = kDigits[value & 0xF];
        value >>= 4;
    }
    return text;
}

} // namespace

UserLocale setUserLocale(const UserLocale& locale) {
    std::lock_guard<std::mutex> hold(g_lock);
    UserLocale previous = g_locale;
    // g_locale.langId may be stale, so the previous settings report the language actually in
    // effect.
    previous.langId = GetUserDefaultLangID();
    g_locale = locale;
    setUserDefaultLangID(locale.langId);
    return previous;
}

UserLocale userLocale() {
    std::lock_guard<std::mutex> hold(g_lock);
    UserLocale current = g_locale;
    current.langId = GetUserDefaultLangID();
    return current;
}

} // namespace tvp

extern "C" int WINAPI GetLocaleInfoW(LCID locale, LCTYPE type, LPWSTR data, int count) {
    if (count < 0 || (count > 0 && !data)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    tvp::UserLocale settings;
    const LCID user = GetUserDefaultLCID();
    // Only the low 16 bits are compared. Any other locale gets a default-constructed UserLocale,
    // not the user's separators or country.
    const LCID asked = locale & 0xFFFF;
    if (asked == LOCALE_USER_DEFAULT || asked == user) {
        settings = tvp::userLocale();
        settings.langId = LANGID(user);
    }
    const LCTYPE what = type & ~(LCTYPE(LOCALE_NOUSEROVERRIDE) | LCTYPE(LOCALE_RETURN_NUMBER));
    // LOCALE_NOUSEROVERRIDE changes nothing: the user's settings are the locale's own here.
    if (type & LOCALE_RETURN_NUMBER) {
        // The value as a DWORD in the first two characters of the buffer.
        DWORD number = 0;
        if (what == LOCALE_ILANGUAGE) {
            number = settings.langId;
        } else if (what == LOCALE_ICOUNTRY) {
            number = DWORD(settings.country);
        } else if (what == LOCALE_IDEFAULTANSICODEPAGE) {
            number = tvp::systemCodePage();
        } else {
            SetLastError(ERROR_INVALID_FLAGS);
            return 0;
        }
        // A DWORD is 4 bytes, so the answer is 2 characters. A count of 0 returns 2, and a count
        // of 1 fails.
        constexpr int kNeeded = int(sizeof number / sizeof(char16_t));
        if (count == 0) {
            return kNeeded;
        }
        if (count < kNeeded) {
            SetLastError(ERROR_INSUFFICIENT_BUFFER);
            return 0;
        }
        std::memcpy(data, &number, sizeof number);
        return kNeeded;
    }
    std::u16string text;
    switch (what) {
    case LOCALE_ILANGUAGE:
        text = tvp::hexText(settings.langId, 4);
        break;
    case LOCALE_ICOUNTRY:
        text = tvp::decimalText(settings.country);
        break;
    case LOCALE_IDEFAULTANSICODEPAGE:
        text = tvp::decimalText(long(tvp::systemCodePage()));
        break;
    case LOCALE_SDECIMAL:
        text = settings.decimalSeparator;
        break;
    case LOCALE_STHOUSAND:
        text = settings.thousandSeparator;
        break;
    default:
        SetLastError(ERROR_INVALID_FLAGS);
        return 0;
    }
    // The count includes the terminator: "0409" needs 5, and a count of 0 returns that 5 without
    // writing anything.
    const int needed = int(text.size()) + 1;
    if (count == 0) {
        return needed;
    }
    if (count < needed) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    std::memcpy(data, text.c_str(), size_t(needed) * sizeof(char16_t));
    return needed;
}
