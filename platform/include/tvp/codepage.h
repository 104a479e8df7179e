// Narrow text in the system code page. CP_ACP means UTF-8 (65001) unless a test switches it.
#pragma once

#include <tvp/export.h>

#include <windef.h>
#include <string>
#include <string_view>

namespace tvp {

TVP_EXPORT UINT systemCodePage();
// Switches the code page that CP_ACP and the narrow conversions below use; returns the previous one.
TVP_EXPORT UINT setSystemCodePage(UINT codePage);
// The iconv name of a Windows code page, or null when the platform does not know it.
TVP_EXPORT const char* codePageName(UINT codePage);

// Conversions through a code page (CP_ACP: the system code page); characters that do not convert
// become "?" (narrowing) or U+FFFD (widening).
TVP_EXPORT std::string toNarrow(std::u16string_view text, UINT codePage = 0);
TVP_EXPORT std::u16string fromNarrow(std::string_view text, UINT codePage = 0);

// The language GetUserDefaultLangID answers (1033 unless a test or host switches it); returns the
// previous one.
TVP_EXPORT LANGID setUserDefaultLangID(LANGID id);

// Scope guard for tests that switch the system code page.
class ScopedCodePage {
public:
    explicit ScopedCodePage(UINT codePage) : m_previous(setSystemCodePage(codePage)) {}
    ~ScopedCodePage() { setSystemCodePage(m_previous); }
    ScopedCodePage(const ScopedCodePage&) = delete;
    ScopedCodePage& operator=(const ScopedCodePage&) = delete;

private:
    UINT m_previous;
};

} // namespace tvp
