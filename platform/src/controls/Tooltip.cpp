// The "tooltips_class32" class: it keeps the tools it is given (TTM_ADDTOOLW and the rest) and shows
// no pop-up. A tool is named by its window and identifier, or by the window alone with TTF_IDISHWND.
#include "Control.h"

#include <commctrl.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace tvp::controls {

namespace {

// One registered tool: the caller's TOOLINFOW as given, plus a private copy of its text.
struct Tool {
    TOOLINFOW info{};
    std::u16string text; // the tool's own copy of a text given by pointer
    // Set when the text is LPSTR_TEXTCALLBACKW, so that queries hand that marker back instead of a
    // string.
    bool callback{false};
};

class Tooltip : public Control {
public:
    using Control::Control;

    LRESULT handle(UINT msg, WPARAM wp, LPARAM lp) override {
        // Read as a TOOLINFOW for every message, but dereferenced only after valid() has accepted
        // it.
        auto* ti = reinterpret_cast<TOOLINFOW*>(lp);
        switch (msg) {
        case TTM_ACTIVATE:
            m_active = wp != 0;
            return 0;
        case TTM_ADDTOOLW:
            // A tool whose window and identifier are already registered is refused, not replaced.
            if (!valid(ti) || find(*ti)) {
                return FALSE;
            }
            m_tools.push_back(make(*ti));
            return TRUE;
        case TTM_DELTOOLW:
            if (valid(ti)) {
                if (Tool* t = find(*ti)) {
                    // The pointer from find() is turned back into an index for erasing; later
                    // tools move down one place, which shifts TTM_ENUMTOOLSW indices.
                    m_tools.erase(m_tools.begin() + (t - m_tools.data()));
                }
            }
            return 0;
        case TTM_GETTOOLCOUNT:
            return LRESULT(m_tools.size());
        case TTM_SETTOOLINFOW:
            if (valid(ti)) {
                if (Tool* t = find(*ti)) {
                    *t = make(*ti);
                }
            }
            return 0;
        case TTM_NEWTOOLRECTW:
            if (valid(ti)) {
                if (Tool* t = find(*ti)) {
                    t->info.rect = ti->rect;
                }
            }
            return 0;
        case TTM_UPDATETIPTEXTW:
            if (valid(ti)) {
                if (Tool* t = find(*ti)) {
                    setText(*t, ti->lpszText);
                }
            }
            return 0;
        case TTM_GETTOOLINFOW:
            if (valid(ti)) {
                if (Tool* t = find(*ti)) {
                    fill(*t, *ti);
                    return TRUE;
                }
            }
            return FALSE;
        case TTM_ENUMTOOLSW:
            // wp is a zero-based index in order of addition, less any deletions.
            if (valid(ti) && wp < m_tools.size()) {
                fill(m_tools[wp], *ti);
                return TRUE;
            }
            return FALSE;
        case TTM_GETTEXTW:
            // The caller's buffer is of unknown size; Windows copies at most 80 characters into it.
            if (valid(ti) && ti->lpszText) {
                if (Tool* t = find(*ti)) {
                    // 79 characters leave room for the terminator within the 80.
                    size_t n = std::min<size_t>(t->text.size(), 79);
                    std::copy_n(t->text.data(), n, ti->lpszText);
                    ti->lpszText[n] = 0;
                }
            }
            return 0;
        default:
            return byDefault(msg, wp, lp);
        }
    }

private:
    // The declared size must reach past uId, covering cbSize, uFlags, hwnd and uId, the fields
    // that name a tool; every tool message ignores a shorter structure.
    static bool valid(const TOOLINFOW* ti) { return ti && ti->cbSize >= sizeof(UINT) * 2 + sizeof(HWND) + sizeof(UINT_PTR); }

    // Only window and identifier count; flags, rectangle and text play no part in identity.
    static bool same(const TOOLINFOW& a, const TOOLINFOW& b) { return a.hwnd == b.hwnd && a.uId == b.uId; }

    Tool* find(const TOOLINFOW& ti) {
        for (Tool& t : m_tools) {
            if (same(t.info, ti)) {
                return &t;
            }
        }
        return nullptr;
    }

    static void setText(Tool& t, LPWSTR text) {
        t.callback = text == LPSTR_TEXTCALLBACKW;
        // A text given as a resource identifier stays a number; only real texts are copied.
        if (!t.callback && text && !IS_INTRESOURCE(text)) {
            t.text = text;
        } else {
            t.text.clear();
        }
    }

    static Tool make(const TOOLINFOW& ti) {
        Tool t;
        t.info = TOOLINFOW{};
        t.info.cbSize = sizeof(TOOLINFOW);
        // Copies only as many bytes as the caller declared; fields past a shorter structure stay
        // zero.
        size_t n = std::min<size_t>(ti.cbSize, sizeof(TOOLINFOW));
        std::memcpy(&t.info, &ti, n);
        // The stored copy always claims the full size, whatever the caller sent, so fill() can
        // serve any caller size.
        t.info.cbSize = sizeof(TOOLINFOW);
        setText(t, ti.lpszText);
        return t;
    }

    // Writes no more than the caller's cbSize and leaves that cbSize as it was. The text pointer
    // is the callback marker, or a pointer into the tool's own copy, or, when no copy exists, the
    // pointer first given, such as a resource identifier.
    void fill(Tool& t, TOOLINFOW& out) const {
        size_t n = std::min<size_t>(out.cbSize, sizeof(TOOLINFOW));
        UINT size = out.cbSize;
        TOOLINFOW copy = t.info;
        copy.lpszText = t.callback ? LPSTR_TEXTCALLBACKW : t.text.empty() ? t.info.lpszText : t.text.data();
        std::memcpy(&out, &copy, n);
        out.cbSize = size;
    }

    std::vector<Tool> m_tools;
    bool m_active{true};
};

} // namespace

const ControlClass& tooltipClass() {
    static const ControlClass c{TOOLTIPS_CLASSW, &controlProc<Tooltip>, CS_DBLCLKS | CS_SAVEBITS, nullptr};
    return c;
}

} // namespace tvp::controls
