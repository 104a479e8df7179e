// The dialog manager: dialogs made from templates, their default procedure, EndDialog and the modal
// loop of dialog boxes.
#include "Dialog.h"
#include "DialogTemplate.h"
#include "MenuHooks.h"

#include <winerror.h>
#include <wingdi.h>
#include <winuser.h>

#include <tvp/testing/dialogs.h>

#include <cstring>
#include <unordered_map>
#include <vector>

namespace tvp::user {

namespace {

constexpr const char16_t* kDialogClass = u"#32770";

std::unordered_map<HWND, DialogRef>& dialogs() {
    static auto* instance = new std::unordered_map<HWND, DialogRef>; // lives to the end of the process
    return *instance;
}

// The dialog class is a system class: there from the start, so that a program may create a window of
// it directly, and made again when a dialog is created after a program unregistered it.
void registerDialogClass() {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    if (GetClassInfoExW(nullptr, kDialogClass, &wc)) {
        return;
    }
    wc = WNDCLASSEXW{};
    wc.cbSize = sizeof(wc);
    wc.style = CS_DBLCLKS | CS_SAVEBITS | CS_GLOBALCLASS;
    wc.lpfnWndProc = DefDlgProcW;
    wc.cbWndExtra = DLGWINDOWEXTRA;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.lpszClassName = kDialogClass;
    RegisterClassExW(&wc);
}

// Registers the class as the library loads.
const bool kDialogClassRegistered = (registerDialogClass(), true);

// The dialog procedure kept in the window's dialog data.
DLGPROC dialogProcOf(HWND dialog) {
    return reinterpret_cast<DLGPROC>(GetWindowLongPtrW(dialog, DWLP_DLGPROC));
}

// Messages whose answer the dialog procedure returns itself instead of through DWLP_MSGRESULT.
bool answersDirectly(UINT message) {
    switch (message) {
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
    case WM_INITDIALOG:
    case WM_QUERYDRAGICON:
    case WM_COMPAREITEM:
    case WM_VKEYTOITEM:
    case WM_CHARTOITEM:
        return true;
    default:
        return false;
    }
}

HFONT fontOfTemplate(const DialogTemplate& t) {
    int height = -MulDiv(t.pointSize, 96, 72);
    return CreateFontW(height, 0, 0, 0, t.weight ? t.weight : FW_NORMAL, t.italic, FALSE, FALSE, t.charset,
                       OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE,
                       t.face.c_str());
}

SIZE systemBaseUnits() {
    static SIZE units = baseUnitsOfFont(static_cast<HFONT>(GetStockObject(SYSTEM_FONT)));
    return units;
}

RECT toPixels(SIZE units, short x, short y, short cx, short cy) {
    return RECT{MulDiv(x, units.cx, 4), MulDiv(y, units.cy, 8), MulDiv(x + cx, units.cx, 4),
                MulDiv(y + cy, units.cy, 8)};
}

// The first control that takes the focus: WM_INITDIALOG's wParam.
HWND firstTabItem(HWND dialog) {
    return GetNextDlgTabItem(dialog, nullptr, FALSE);
}

// Answers whether the control is one of the dialog's buttons that answer as push buttons.
UINT dialogCodeOf(HWND control) {
    return control ? UINT(SendMessageW(control, WM_GETDLGCODE, 0, 0)) : 0;
}

// Makes one control of the template. False when its class does not exist or it refused creation.
HWND createControl(HWND dialog, HINSTANCE instance, const DialogItemTemplate& item, SIZE units, HFONT font) {
    LPCWSTR className = item.className.asParameter();
    if (item.className.isOrdinal) {
        className = standardClassOfOrdinal(item.className.ordinal);
        if (!className) {
            SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
            return nullptr;
        }
    }
    // A title given as an ordinal (an icon or bitmap resource of a static) reaches the control as
    // 0xFFFF followed by the number, as the system passes it.
    std::u16string ordinalTitle;
    LPCWSTR title = item.title.present ? item.title.text.c_str() : u"";
    if (item.title.isOrdinal) {
        ordinalTitle = {char16_t(0xFFFF), char16_t(item.title.ordinal)};
        title = ordinalTitle.c_str();
    }
    // Creation data reaches WM_CREATE as the template holds it: a WORD of size, then the bytes.
    std::vector<BYTE> creation;
    if (!item.creationData.empty()) {
        WORD size = WORD(item.creationData.size() + sizeof(WORD));
        creation.resize(sizeof(WORD));
        std::memcpy(creation.data(), &size, sizeof size);
        creation.insert(creation.end(), item.creationData.begin(), item.creationData.end());
    }
    RECT r = toPixels(units, item.x, item.y, item.cx, item.cy);
    HWND control = CreateWindowExW(item.exStyle | WS_EX_NOPARENTNOTIFY, className, title,
                                   (item.style | WS_CHILD) & ~DWORD(WS_POPUP), r.left, r.top, r.right - r.left,
                                   r.bottom - r.top, dialog, reinterpret_cast<HMENU>(uintptr_t(item.id)), instance,
                                   creation.empty() ? nullptr : creation.data());
    if (control && font) {
        SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    }
    return control;
}

} // namespace

SIZE baseUnitsOfFont(HFONT font) {
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, font);
    SIZE extent{0, 0};
    TEXTMETRICW tm{};
    static const char16_t kAlphabet[] = u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    bool ok = GetTextExtentPoint32W(dc, kAlphabet, 52, &extent) && GetTextMetricsW(dc, &tm);
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    if (!ok || extent.cx <= 0 || tm.tmHeight <= 0) {
        return SIZE{8, 16}; // the classic system font, should the font give no metrics
    }
    return SIZE{(extent.cx / 26 + 1) / 2, tm.tmHeight};
}

DialogRef dialogOf(HWND window) {
    auto found = dialogs().find(window);
    return found == dialogs().end() ? nullptr : found->second;
}

void forgetDialog(HWND window) {
    auto found = dialogs().find(window);
    if (found == dialogs().end()) {
        return;
    }
    DialogRef info = found->second;
    dialogs().erase(found);
    if (info->ownsFont && info->font) {
        DeleteObject(info->font);
        info->font = nullptr;
    }
}

HWND createDialog(HINSTANCE instance, const BYTE* data, size_t size, HWND parent, DLGPROC proc, LPARAM param,
                  bool modal) {
    DialogTemplate t;
    if (!parseDialogTemplate(data, size, t)) {
        SetLastError(ERROR_INVALID_DATA);
        return nullptr;
    }
    if (parent && !IsWindow(parent)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    registerDialogClass();

    auto info = std::make_shared<DialogInfo>();
    info->modal = modal;
    if (t.hasFont) {
        info->font = fontOfTemplate(t);
        info->ownsFont = info->font != nullptr;
    }
    info->baseUnits = info->font ? baseUnitsOfFont(info->font) : systemBaseUnits();

    DWORD style = t.style & ~DWORD(WS_VISIBLE);
    DWORD exStyle = t.exStyle;
    if (t.style & DS_MODALFRAME) {
        exStyle |= WS_EX_DLGMODALFRAME;
    }
    if (t.style & DS_CONTROL) {
        // A dialog that is a control of another dialog (a property page) has no frame of its own, and
        // its controls join the parent's tab order.
        style = (style & ~DWORD(WS_CAPTION | WS_SYSMENU | WS_POPUP)) | WS_CHILD;
        exStyle |= WS_EX_CONTROLPARENT;
    }
    if (modal) {
        style &= ~DWORD(WS_CHILD);
        style |= WS_POPUP;
    }
    HMENU menu = nullptr;
    if (t.menu.present && !(style & WS_CHILD)) {
        menu = LoadMenuW(instance, t.menu.asParameter());
    }
    // The template's rectangle is the client area; the window gets its frame around it.
    RECT r = toPixels(info->baseUnits, t.x, t.y, t.cx, t.cy);
    AdjustWindowRectEx(&r, style, menu != nullptr, exStyle);
    int width = r.right - r.left;
    int height = r.bottom - r.top;
    POINT origin{r.left, r.top};
    if (!(style & WS_CHILD)) {
        // A top-level dialog is placed relative to its owner's client area unless DS_ABSALIGN puts it
        // on the screen; DS_CENTER centres it on the owner (or the screen).
        if (parent && !(t.style & DS_ABSALIGN)) {
            POINT o{0, 0};
            ClientToScreen(parent, &o);
            origin.x += o.x;
            origin.y += o.y;
        }
        if (t.style & DS_CENTER) {
            RECT area{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
            if (parent) {
                GetWindowRect(parent, &area);
            }
            origin.x = area.left + ((area.right - area.left) - width) / 2;
            origin.y = area.top + ((area.bottom - area.top) - height) / 2;
        }
    }
    LPCWSTR className = t.className.present ? t.className.asParameter() : kDialogClass;
    HWND dialog = CreateWindowExW(exStyle, className, t.title.c_str(), style, origin.x, origin.y, width, height,
                                  parent, (style & WS_CHILD) ? nullptr : menu, instance,
                                  reinterpret_cast<LPVOID>(param));
    if (!dialog) {
        if (menu) {
            DestroyMenu(menu);
        }
        if (info->ownsFont) {
            DeleteObject(info->font);
        }
        return nullptr;
    }
    if (menu && !(style & WS_CHILD)) {
        SetMenu(dialog, menu);
    }
    info->handle = dialog;
    dialogs()[dialog] = info;
    SetWindowLongPtrW(dialog, DWLP_DLGPROC, reinterpret_cast<LONG_PTR>(proc));

    if (info->font) {
        SendMessageW(dialog, WM_SETFONT, reinterpret_cast<WPARAM>(info->font), FALSE);
    }
    for (const DialogItemTemplate& item : t.items) {
        if (!IsWindow(dialog)) {
            return nullptr;
        }
        HWND control = createControl(dialog, instance, item, info->baseUnits, info->font);
        if (!control && !(t.style & DS_NOFAILCREATE)) {
            DWORD error = GetLastError();
            DestroyWindow(dialog);
            SetLastError(error ? error : ERROR_CANNOT_FIND_WND_CLASS);
            return nullptr;
        }
        if (control && (dialogCodeOf(control) & DLGC_DEFPUSHBUTTON) && info->defaultId == 0) {
            info->defaultId = item.id;
        }
    }
    if (!IsWindow(dialog)) {
        return nullptr;
    }
    HWND first = firstTabItem(dialog);
    if (SendMessageW(dialog, WM_INITDIALOG, reinterpret_cast<WPARAM>(first), param) && IsWindow(dialog)) {
        // TRUE asks for the default focus: the control that WM_INITDIALOG named, while it still belongs
        // to the dialog. It is also kept for the dialog's activation, which gives it the focus again.
        if (first && IsWindow(first) && IsChild(dialog, first)) {
            info->lastFocus = first;
            SetFocus(first);
        }
    }
    if (!IsWindow(dialog)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    // The focus that WM_INITDIALOG left on a control is the one the dialog's activation restores.
    HWND focus = GetFocus();
    if (focus && IsChild(dialog, focus)) {
        info->lastFocus = focus;
    }
    // A modal dialog is shown by its loop, once the owner is disabled.
    if ((t.style & WS_VISIBLE) && !modal) {
        ShowWindow(dialog, SW_SHOWNORMAL);
        if (IsWindow(dialog)) {
            UpdateWindow(dialog);
        }
    }
    return IsWindow(dialog) ? dialog : nullptr;
}

INT_PTR runModalDialog(HWND dialog, HWND owner, int kind) {
    DialogRef info = dialogOf(dialog);
    if (!info) {
        return -1;
    }
    ModalLoopScope scope;
    bool ownerDisabled = false;
    if (owner && IsWindow(owner) && IsWindowEnabled(owner)) {
        EnableWindow(owner, FALSE);
        ownerDisabled = true;
    }
    if (!info->ended && IsWindow(dialog) && !IsWindowVisible(dialog)) {
        ShowWindow(dialog, SW_SHOWNORMAL);
    }
    bool idle = false;
    bool deadlock = false;
    while (!info->ended && IsWindow(dialog)) {
        MSG msg;
        if (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            idle = false;
            if (msg.message == WM_QUIT) {
                // The application is quitting: the dialog ends, and the quit message is posted again
                // for the loop outside.
                PostQuitMessage(int(msg.wParam));
                break;
            }
            if (!IsDialogMessageW(dialog, &msg)) {
                TranslateMessage(&msg);
                DispatchMessageW(&msg);
            }
            continue;
        }
        LONG style = IsWindow(dialog) ? GetWindowLongW(dialog, GWL_STYLE) : 0;
        if (!modalIdle(kind, dialog, owner, !idle && !(style & DS_NOIDLEMSG))) {
            deadlock = true;
            break;
        }
        idle = true;
    }
    // A dialog that went away without EndDialog (its owner destroyed, or itself) failed to give a result.
    INT_PTR result = info->ended && !deadlock ? info->result : -1;
    // The owner is enabled again before the dialog goes, so that the activation returns to it.
    if (ownerDisabled && IsWindow(owner)) {
        EnableWindow(owner, TRUE);
    }
    if (IsWindow(dialog)) {
        DestroyWindow(dialog);
    }
    return result;
}

} // namespace tvp::user

using namespace tvp::user;

extern "C" HWND WINAPI CreateDialogIndirectParamW(HINSTANCE hInstance, LPCDLGTEMPLATEW lpTemplate, HWND hWndParent,
                                                  DLGPROC lpDialogFunc, LPARAM dwInitParam) {
    return createDialog(hInstance, reinterpret_cast<const BYTE*>(lpTemplate), kUnsizedDialogTemplateLimit,
                        hWndParent, lpDialogFunc, dwInitParam, false);
}

namespace {

INT_PTR dialogBox(HINSTANCE instance, const BYTE* data, size_t size, HWND parent, DLGPROC proc, LPARAM param) {
    // The owner of a dialog box is a top-level window: a child given as the parent stands for its
    // top-level window.
    HWND owner = parent && IsWindow(parent) ? GetAncestor(parent, GA_ROOT) : nullptr;
    HWND dialog = createDialog(instance, data, size, owner, proc, param, true);
    if (!dialog) {
        return -1;
    }
    return runModalDialog(dialog, owner);
}

bool findDialogResource(HINSTANCE instance, LPCWSTR name, const BYTE*& data, DWORD& size) {
    HRSRC info = FindResourceW(instance, name, RT_DIALOG);
    if (!info) {
        return false;
    }
    data = static_cast<const BYTE*>(LockResource(LoadResource(instance, info)));
    size = SizeofResource(instance, info);
    if (!data) {
        SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
    }
    return data != nullptr;
}

} // namespace

extern "C" INT_PTR WINAPI DialogBoxIndirectParamW(HINSTANCE hInstance, LPCDLGTEMPLATEW hDialogTemplate,
                                                  HWND hWndParent, DLGPROC lpDialogFunc, LPARAM dwInitParam) {
    return dialogBox(hInstance, reinterpret_cast<const BYTE*>(hDialogTemplate), kUnsizedDialogTemplateLimit,
                     hWndParent, lpDialogFunc, dwInitParam);
}

extern "C" HWND WINAPI CreateDialogParamW(HINSTANCE hInstance, LPCWSTR lpTemplateName, HWND hWndParent,
                                          DLGPROC lpDialogFunc, LPARAM dwInitParam) {
    const BYTE* data;
    DWORD size;
    if (!findDialogResource(hInstance, lpTemplateName, data, size)) {
        return nullptr;
    }
    return createDialog(hInstance, data, size, hWndParent, lpDialogFunc, dwInitParam, false);
}

extern "C" INT_PTR WINAPI DialogBoxParamW(HINSTANCE hInstance, LPCWSTR lpTemplateName, HWND hWndParent,
                                          DLGPROC lpDialogFunc, LPARAM dwInitParam) {
    const BYTE* data;
    DWORD size;
    if (!findDialogResource(hInstance, lpTemplateName, data, size)) {
        return -1;
    }
    return dialogBox(hInstance, data, size, hWndParent, lpDialogFunc, dwInitParam);
}

HWND tvp::createDialogFromTemplate(const void* data, size_t size, HWND parent, DLGPROC proc, LPARAM param) {
    return createDialog(nullptr, static_cast<const BYTE*>(data), size, parent, proc, param, false);
}

INT_PTR tvp::dialogBoxFromTemplate(const void* data, size_t size, HWND parent, DLGPROC proc, LPARAM param) {
    return dialogBox(nullptr, static_cast<const BYTE*>(data), size, parent, proc, param);
}

extern "C" BOOL WINAPI EndDialog(HWND hDlg, INT_PTR nResult) {
    DialogRef info = dialogOf(hDlg);
    if (!info) {
        SetLastError(IsWindow(hDlg) ? ERROR_WINDOW_NOT_DIALOG : ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    info->ended = true;
    info->result = nResult;
    // A modal dialog is hidden at once and destroyed when its loop sees the end; the loop may be idle,
    // so it is woken.
    if (info->modal) {
        ShowWindow(hDlg, SW_HIDE);
        PostMessageW(hDlg, WM_NULL, 0, 0);
    }
    return TRUE;
}

extern "C" LRESULT WINAPI DefDlgProcW(HWND hDlg, UINT Msg, WPARAM wParam, LPARAM lParam) {
    if (!IsWindow(hDlg)) {
        return 0;
    }
    if (DLGPROC proc = dialogProcOf(hDlg)) {
        SetWindowLongPtrW(hDlg, DWLP_MSGRESULT, 0);
        INT_PTR handled = proc(hDlg, Msg, wParam, lParam);
        if (!IsWindow(hDlg)) {
            return handled; // the dialog went away inside its own procedure
        }
        if (handled) {
            return answersDirectly(Msg) ? handled : GetWindowLongPtrW(hDlg, DWLP_MSGRESULT);
        }
    }
    DialogRef info = dialogOf(hDlg);
    switch (Msg) {
    case WM_INITDIALOG:
        return 0;
    case WM_SETFONT:
        if (info) {
            info->font = reinterpret_cast<HFONT>(wParam);
        }
        return 0;
    case WM_GETFONT:
        return info ? reinterpret_cast<LRESULT>(info->font) : 0;
    case WM_ERASEBKGND: {
        HDC dc = reinterpret_cast<HDC>(wParam);
        HBRUSH brush = reinterpret_cast<HBRUSH>(
            SendMessageW(hDlg, WM_CTLCOLORDLG, wParam, reinterpret_cast<LPARAM>(hDlg)));
        if (!IsWindow(hDlg) || !dc) {
            return 0;
        }
        RECT r;
        GetClientRect(hDlg, &r);
        FillRect(dc, &r, brush ? brush : GetSysColorBrush(COLOR_3DFACE));
        return 1;
    }
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORMSGBOX: {
        HDC dc = reinterpret_cast<HDC>(wParam);
        SetBkColor(dc, GetSysColor(COLOR_3DFACE));
        SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
        return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_3DFACE));
    }
    case WM_CLOSE: {
        // Closing a dialog is pressing its Cancel button, unless that button is there and disabled.
        HWND cancel = GetDlgItem(hDlg, IDCANCEL);
        if (!cancel || IsWindowEnabled(cancel)) {
            PostMessageW(hDlg, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(cancel));
        }
        return 0;
    }
    case WM_NEXTDLGCTL: {
        HWND target;
        if (LOWORD(lParam)) {
            target = reinterpret_cast<HWND>(wParam);
        } else {
            HWND focus = GetFocus();
            target = GetNextDlgTabItem(hDlg, IsChild(hDlg, focus) ? focus : nullptr, wParam != 0);
        }
        if (target && IsChild(hDlg, target)) {
            SetFocus(target);
        }
        return 0;
    }
    case DM_GETDEFID:
        if (info && info->defaultId) {
            return MAKELRESULT(info->defaultId, DC_HASDEFID);
        }
        return 0;
    case DM_SETDEFID: {
        if (!info) {
            return FALSE;
        }
        UINT newId = UINT(wParam);
        // The old default push button becomes a plain one, the new one the default, when they are
        // push buttons.
        HWND old = info->defaultId ? GetDlgItem(hDlg, int(info->defaultId)) : nullptr;
        info->defaultId = newId;
        if (old && (dialogCodeOf(old) & DLGC_DEFPUSHBUTTON)) {
            SendMessageW(old, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
        }
        HWND now = newId ? GetDlgItem(hDlg, int(newId)) : nullptr;
        if (now && (dialogCodeOf(now) & DLGC_UNDEFPUSHBUTTON)) {
            SendMessageW(now, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
        }
        return TRUE;
    }
    case WM_SETFOCUS: {
        HWND target = info && info->lastFocus && IsChild(hDlg, info->lastFocus) ? info->lastFocus
                                                                              : firstTabItem(hDlg);
        if (target) {
            SetFocus(target);
        }
        return 0;
    }
    case WM_ACTIVATE:
        if (!info) {
            break;
        }
        if (LOWORD(wParam) == WA_INACTIVE) {
            HWND focus = GetFocus();
            if (focus && IsChild(hDlg, focus)) {
                info->lastFocus = focus;
            }
            return 0;
        }
        // Activation gives the focus back to the control that had it, else to the first tab stop.
        if (HWND target = info->lastFocus && IsChild(hDlg, info->lastFocus) ? info->lastFocus : firstTabItem(hDlg)) {
            SetFocus(target);
            return 0;
        }
        break;
    default:
        break;
    }
    return DefWindowProcW(hDlg, Msg, wParam, lParam);
}
