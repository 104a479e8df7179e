// MessageBoxW on the window system: a modal dialog with the caption, an icon, the text and the buttons
// of the style, unless the test policy answers the box at once (tvp::MessageBoxPolicy).
#include "Dialog.h"

#include <winbase.h>
#include <winerror.h>
#include <wingdi.h>
#include <winuser.h>

#include <tvp/testing/MessageBoxPolicy.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The box's own control classes, registered by registerClasses and named in the dialog template as
// strings.
constexpr const char16_t* kButtonClass = u"TvMessageBoxButton";
constexpr const char16_t* kTextClass = u"TvMessageBoxText";
constexpr const char16_t* kIconClass = u"TvMessageBoxIcon";
// Identifiers of the text and icon controls. Buttons use their IDOK-style identifiers, which
// boxProc hands straight back to the caller.
constexpr WORD kTextId = 0xFFFF;
constexpr WORD kIconId = 20;

// The font comes from a window property set on WM_SETFONT and removed on WM_NCDESTROY.
HFONT fontOf(HWND hwnd) {
    return reinterpret_cast<HFONT>(GetPropW(hwnd, u"TvFont"));
}

LRESULT CALLBACK buttonProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_GETDLGCODE:
        // Tells the dialog manager whether this button is the default one, which drives Enter
        // handling and the moving of the default.
        return DLGC_BUTTON |
               ((GetWindowLongW(hwnd, GWL_STYLE) & BS_TYPEMASK) == BS_DEFPUSHBUTTON ? DLGC_DEFPUSHBUTTON
                                                                                    : DLGC_UNDEFPUSHBUTTON);
    case WM_SETFONT:
        SetPropW(hwnd, u"TvFont", reinterpret_cast<HANDLE>(wp));
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(fontOf(hwnd));
    case BM_SETSTYLE: {
        DWORD style = DWORD(GetWindowLongW(hwnd, GWL_STYLE));
        // Only the BS_TYPEMASK bits are replaced, which is how the default frame moves from button
        // to button.
        SetWindowLongW(hwnd, GWL_STYLE, LONG((style & ~DWORD(BS_TYPEMASK)) | (DWORD(wp) & BS_TYPEMASK)));
        InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    }
    case BM_CLICK:
        SendMessageW(GetParent(hwnd), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(hwnd), BN_CLICKED),
                     reinterpret_cast<LPARAM>(hwnd));
        return 0;
    case WM_LBUTTONDOWN:
        SetFocus(hwnd);
        // The click is decided on release: it counts only if the press captured the mouse here and
        // the release falls inside the client area.
        SetCapture(hwnd);
        return 0;
    case WM_LBUTTONUP: {
        bool captured = GetCapture() == hwnd;
        ReleaseCapture();
        RECT r;
        GetClientRect(hwnd, &r);
        POINT p{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
        if (captured && p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom) {
            SendMessageW(hwnd, BM_CLICK, 0, 0);
        }
        return 0;
    }
    case WM_KEYUP:
        // Space clicks on key up, the same as a mouse release.
        if (wp == VK_SPACE) {
            SendMessageW(hwnd, BM_CLICK, 0, 0);
        }
        return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        RECT r;
        GetClientRect(hwnd, &r);
        bool isDefault = (GetWindowLongW(hwnd, GWL_STYLE) & BS_TYPEMASK) == BS_DEFPUSHBUTTON;
        // The default button gets a one-pixel black frame, and the face is drawn inside it.
        if (isDefault) {
            FrameRect(dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
            InflateRect(&r, -1, -1);
        }
        DrawFrameControl(dc, &r, DFC_BUTTON, DFCS_BUTTONPUSH);
        // The buffer is sized with room for the terminator, then cut to the characters actually
        // copied.
        std::u16string text(size_t(GetWindowTextLengthW(hwnd)) + 1, u'\0');
        text.resize(size_t(GetWindowTextW(hwnd, text.data(), int(text.size()))));
        HGDIOBJ old = SelectObject(dc, fontOf(hwnd) ? fontOf(hwnd) : GetStockObject(DEFAULT_GUI_FONT));
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
        DrawTextW(dc, text.c_str(), int(text.size()), &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        SelectObject(dc, old);
        if (GetFocus() == hwnd) {
            InflateRect(&r, -4, -4);
            DrawFocusRect(dc, &r);
        }
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_NCDESTROY:
        RemovePropW(hwnd, u"TvFont");
        break;
    default:
        break;
    }
    return DefWindowProcW(hwnd, msg, wp, lp);
}

LRESULT CALLBACK textProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_GETDLGCODE:
        return DLGC_STATIC;
    case WM_SETFONT:
        SetPropW(hwnd, u"TvFont", reinterpret_cast<HANDLE>(wp));
        return 0;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        RECT r;
        GetClientRect(hwnd, &r);
        std::u16string text(size_t(GetWindowTextLengthW(hwnd)) + 1, u'\0');
        text.resize(size_t(GetWindowTextW(hwnd, text.data(), int(text.size()))));
        HGDIOBJ old = SelectObject(dc, fontOf(hwnd) ? fontOf(hwnd) : GetStockObject(DEFAULT_GUI_FONT));
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
        DrawTextW(dc, text.c_str(), int(text.size()), &r, DT_LEFT | DT_WORDBREAK | DT_NOPREFIX | DT_EXPANDTABS);
        SelectObject(dc, old);
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_NCHITTEST:
        // Mouse hits pass through to the dialog beneath.
        return HTTRANSPARENT;
    case WM_NCDESTROY:
        RemovePropW(hwnd, u"TvFont");
        break;
    default:
        break;
    }
    return DefWindowProcW(hwnd, msg, wp, lp);
}

// The icon is drawn as a coloured disc with the mark of its kind, which is the window's text.
LRESULT CALLBACK iconProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_GETDLGCODE:
        return DLGC_STATIC;
    case WM_NCHITTEST:
        return HTTRANSPARENT;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        char16_t mark[2] = {};
        GetWindowTextW(hwnd, mark, 2);
        // The mark picks the disc colour: red for X, amber for !, blue for anything else.
        COLORREF colour = mark[0] == u'X' ? RGB(192, 0, 0) : mark[0] == u'!' ? RGB(224, 160, 0) : RGB(0, 0, 160);
        HBRUSH brush = CreateSolidBrush(colour);
        HGDIOBJ oldBrush = SelectObject(dc, brush);
        HGDIOBJ oldPen = SelectObject(dc, GetStockObject(NULL_PEN));
        Ellipse(dc, 0, 0, 32, 32);
        SelectObject(dc, oldPen);
        SelectObject(dc, oldBrush);
        DeleteObject(brush);
        RECT r{0, 0, 32, 32};
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, RGB(255, 255, 255));
        HGDIOBJ old = SelectObject(dc, GetStockObject(SYSTEM_FONT));
        DrawTextW(dc, mark, 1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        SelectObject(dc, old);
        EndPaint(hwnd, &ps);
        return 0;
    }
    default:
        return DefWindowProcW(hwnd, msg, wp, lp);
    }
}

// Registers the three classes once per process; each later call returns at once.
void registerClasses() {
    static bool done = false;
    if (done) {
        return;
    }
    done = true;
    struct {
        const char16_t* name;
        WNDPROC proc;
    } classes[] = {{kButtonClass, buttonProc}, {kTextClass, textProc}, {kIconClass, iconProc}};
    for (auto& c : classes) {
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof(wc);
        wc.lpfnWndProc = c.proc;
        wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        wc.lpszClassName = c.name;
        RegisterClassExW(&wc);
    }
}

// A '&' marks the button's mnemonic; OK, Cancel and Help have none. An unknown identifier gets an
// empty label.
const char16_t* buttonText(int id) {
    switch (id) {
    case IDOK:
        return u"OK";
    case IDCANCEL:
        return u"Cancel";
    case IDABORT:
        return u"&Abort";
    case IDRETRY:
        return u"&Retry";
    case IDIGNORE:
        return u"&Ignore";
    case IDYES:
        return u"&Yes";
    case IDNO:
        return u"&No";
    case IDTRYAGAIN:
        return u"&Try Again";
    case IDCONTINUE:
        return u"&Continue";
    case IDHELP:
        return u"Help";
    default:
        return u"";
    }
}

const char16_t* iconMark(UINT style) {
    // Null when the style names no icon, and runBox then leaves out both the icon control and its
    // width.
    switch (style & MB_ICONMASK) {
    case MB_ICONHAND:
        return u"X";
    case MB_ICONQUESTION:
        return u"?";
    case MB_ICONEXCLAMATION:
        return u"!";
    case MB_ICONASTERISK:
        return u"i";
    default:
        return nullptr;
    }
}

// Builds dialog-template bytes in little-endian order. The caller patches count into the header
// after adding the items.
class Writer {
public:
    void word(WORD w) {
        bytes.push_back(BYTE(w & 0xFF));
        bytes.push_back(BYTE(w >> 8));
    }
    void dword(DWORD d) {
        word(WORD(d & 0xFFFF));
        word(WORD(d >> 16));
    }
    void text(const std::u16string& s) {
        for (char16_t c : s) {
            word(c);
        }
        word(0);
    }
    void item(DWORD style, short x, short y, short cx, short cy, WORD id, const char16_t* cls, const std::u16string& title) {
        // Each item record starts on a four-byte boundary, so padding is added before it.
        while (bytes.size() % 4) {
            bytes.push_back(0);
        }
        dword(style);
        dword(0);
        for (short v : {x, y, cx, cy}) {
            word(WORD(v));
        }
        word(id);
        text(cls);
        text(title);
        // A zero word for no creation data. The count feeds the header patch.
        word(0);
        ++count;
    }
    std::vector<BYTE> bytes;
    WORD count{0};
};

// Shared with boxProc through DWLP_USER. It holds the buttons the style offers and whether Cancel
// is one of them.
struct BoxState {
    std::vector<int> buttons;
    bool canCancel{false};
};

INT_PTR CALLBACK boxProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    // The pointer is stored in WM_INITDIALOG, so any WM_COMMAND arriving before that finds box
    // null and is ignored.
    auto* box = reinterpret_cast<BoxState*>(GetWindowLongPtrW(hwnd, DWLP_USER));
    switch (msg) {
    case WM_INITDIALOG: {
        SetWindowLongPtrW(hwnd, DWLP_USER, lp);
        LRESULT def = SendMessageW(hwnd, DM_GETDEFID, 0, 0);
        if (HWND button = GetDlgItem(hwnd, int(LOWORD(def)))) {
            SetFocus(button);
        }
        // FALSE because focus has already been put on the default button; TRUE would let the
        // dialog manager choose.
        return FALSE;
    }
    case WM_COMMAND: {
        int id = LOWORD(wp);
        // Help never closes the box.
        if (!box || id == IDHELP) {
            return TRUE;
        }
        // Escape and the close box answer Cancel only where the box offers it; a box with the one
        // button OK answers OK.
        if (id == IDCANCEL && !box->canCancel) {
            if (box->buttons.size() == 1 && box->buttons.front() == IDOK) {
                EndDialog(hwnd, IDOK);
            }
            return TRUE;
        }
        // Any other identifier closes the box only when it is one of the box's own buttons.
        if (std::find(box->buttons.begin(), box->buttons.end(), id) != box->buttons.end()) {
            EndDialog(hwnd, id);
        }
        return TRUE;
    }
    default:
        return FALSE;
    }
}

// Shows the box as a dialog and answers the button that closed it; the default button when its loop
// had nothing more to come.
int runBox(HWND owner, const std::u16string& text, const std::u16string& caption, UINT style) {
    registerClasses();
    BoxState box;
    box.buttons = tvp::MessageBoxPolicy::buttonsOf(style);
    box.canCancel = std::find(box.buttons.begin(), box.buttons.end(), IDCANCEL) != box.buttons.end();
    int defaultButton = tvp::MessageBoxPolicy::defaultButtonOf(style);

    // The layout in dialog units of the message box font ("MS Shell Dlg" 8 points, 6 x 13 pixels):
    // the icon on the left, the text beside it, the buttons centred below.
    HDC dc = GetDC(nullptr);
    // A height of -11 asks for 11-pixel characters. The text is measured word-wrapped at 400
    // pixels wide.
    HFONT font = CreateFontW(-11, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, u"MS Shell Dlg");
    HGDIOBJ old = SelectObject(dc, font);
    RECT measure{0, 0, 400, 0};
    DrawTextW(dc, text.c_str(), int(text.size()), &measure, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX | DT_EXPANDTABS);
    SelectObject(dc, old);
    DeleteObject(font);
    ReleaseDC(nullptr, dc);
    const char16_t* mark = iconMark(style);
    short iconWidth = mark ? 30 : 0;
    // Pixels become dialog units at 6 pixels per 4 units across and 13 pixels per 8 units down. A
    // 300 by 26 pixel text gives (1205/6)+2 = 202 by (220/13)+1 = 17.
    short textCx = short(std::max<long>(20, (measure.right * 4 + 5) / 6 + 2));
    short textCy = short(std::max<long>(8, (measure.bottom * 8 + 12) / 13 + 1));
    // Text shorter than the 21-unit icon is centred beside it; a text 9 units tall starts at 7 + 6
    // = 13.
    short textTop = mark && textCy < 21 ? short(7 + (21 - textCy) / 2) : 7;
    // Buttons are 50 units wide with 4 between them: three buttons take 158.
    short buttonsWidth = short(box.buttons.size() * 50 + (box.buttons.size() - 1) * 4);
    // The box is wide enough for icon and text or for the button row, with a 7-unit margin on each
    // side.
    short cx = short(std::max<int>(7 + iconWidth + textCx + 7, 7 + buttonsWidth + 7));
    short contentBottom = short(std::max<int>(textTop + textCy, mark ? 7 + 21 : 0));
    short buttonY = short(contentBottom + 10);
    // 10 units below the content come 14 units of button, then a 7-unit margin.
    short cy = short(buttonY + 14 + 7);

    Writer w;
    DWORD dialogStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT | DS_CENTER | WS_VISIBLE;
    w.dword(dialogStyle);
    w.dword(WS_EX_DLGMODALFRAME);
    // The item count is not known yet, so a zero is written here and patched once all items are
    // added.
    size_t countAt = w.bytes.size();
    w.word(0);
    for (short v : {short(0), short(0), cx, cy}) {
        w.word(WORD(v));
    }
    // No menu and the default dialog class.
    w.word(0);
    w.word(0);
    w.text(caption);
    // DS_SETFONT needs the point size and face name here.
    w.word(8);
    w.text(u"MS Shell Dlg");
    if (mark) {
        w.item(WS_CHILD | WS_VISIBLE, 7, 7, 21, 20, kIconId, kIconClass, mark);
    }
    w.item(WS_CHILD | WS_VISIBLE | WS_GROUP, short(7 + iconWidth), textTop, textCx, textCy, kTextId, kTextClass, text);
    // The button row is centred, each button 54 units to the right of the last.
    short x = short((cx - buttonsWidth) / 2);
    bool first = true;
    for (int id : box.buttons) {
        DWORD buttonStyle = WS_CHILD | WS_VISIBLE | WS_TABSTOP | (first ? WS_GROUP : 0) |
                            (id == defaultButton ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
        w.item(buttonStyle, x, buttonY, 50, 14, WORD(id), kButtonClass, buttonText(id));
        x = short(x + 54);
        first = false;
    }
    // The real item count is written in low-byte-first order.
    w.bytes[countAt] = BYTE(w.count & 0xFF);
    w.bytes[countAt + 1] = BYTE(w.count >> 8);
    // The bytes are copied into 32-bit words so the template starts on a four-byte boundary.
    std::vector<uint32_t> aligned((w.bytes.size() + 3) / 4, 0);
    std::memcpy(aligned.data(), w.bytes.data(), w.bytes.size());

    // The box is owned by the owner's top-level window. Without a valid owner it has none.
    HWND parent = owner && IsWindow(owner) ? GetAncestor(owner, GA_ROOT) : nullptr;
    HWND dialog = tvp::user::createDialog(nullptr, reinterpret_cast<const BYTE*>(aligned.data()),
                                          w.bytes.size(), parent, boxProc, reinterpret_cast<LPARAM>(&box), true);
    if (!dialog) {
        // A dialog that could not be created answers 0.
        return 0;
    }
    INT_PTR result = tvp::user::runModalDialog(dialog, parent, MSGF_MESSAGEBOX);
    // A loop that could never get an answer stands for the user pressing Enter.
    return result == -1 ? defaultButton : int(result);
}

} // namespace

extern "C" int WINAPI MessageBoxW(HWND hWnd, LPCWSTR lpText, LPCWSTR lpCaption, UINT uType) {
    // A style that yields no buttons is still passed to the policy's show, then fails with
    // ERROR_INVALID_MSGBOX_STYLE.
    if (tvp::MessageBoxPolicy::buttonsOf(uType).empty()) {
        tvp::MessageBoxPolicy::show(hWnd, lpText, lpCaption, uType);
        SetLastError(ERROR_INVALID_MSGBOX_STYLE);
        return 0;
    }
    if (tvp::MessageBoxPolicy::answersAtOnce()) {
        return tvp::MessageBoxPolicy::show(hWnd, lpText, lpCaption, uType);
    }
    // The call is recorded with the depth from open() and the answer from the shown box. A null
    // caption becomes "Error" and null text becomes empty.
    tvp::MessageBoxCall call;
    call.owner = hWnd;
    call.caption = lpCaption ? lpCaption : u"Error";
    call.text = lpText ? lpText : u"";
    call.style = uType;
    call.depth = tvp::MessageBoxPolicy::open();
    call.answer = runBox(hWnd, call.text, call.caption, uType);
    tvp::MessageBoxPolicy::record(call);
    return call.answer;
}
