#include "CWnd.h"

#include "AfxModule.h"
#include "CException.h"
#include "CFont.h"
#include "CWaitCursor.h"

#include <memory>
#include <unordered_map>

// The framework's side of the window table, with the access it needs to the objects' private state.
struct CWndAccess {
    // What the framework knows of one window: the object bound to it (null once the binding ended
    // while the framework's procedure must stay in the window's chain) and the procedure that was in
    // front before the framework's (null when the framework's procedure is not installed).
    struct Binding {
        // Null when the binding was released while another procedure still calls ours, so
        // windowProc only forwards.
        CWnd* object{nullptr};
        // The procedure windowProc replaced; it receives every message the object leaves to
        // DefWindowProc.
        WNDPROC super{nullptr};
        // True once windowProc has replaced the window's procedure; an Attach alone leaves it
        // false.
        bool hooked{false};
    };

    // One message being handled by an object, innermost first. The object's destructor clears
    // `target` so that nothing touches it once its handler returns.
    struct Frame {
        CWnd* target;
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
        Frame* outer;
    };

    static std::unordered_map<HWND, Binding>& bindings() {
        // Never deleted, so objects destroyed during static teardown can still look up and erase
        // their bindings.
        static auto* map = new std::unordered_map<HWND, Binding>; // lives to the end of the process
        return *map;
    }
    static std::unordered_map<HWND, std::unique_ptr<CWnd>>& temporaries() {
        static auto* map = new std::unordered_map<HWND, std::unique_ptr<CWnd>>;
        return *map;
    }
    static Frame*& innermost() {
        // The top of the frame stack; each frame lives on the stack of the dispatch call that
        // pushed it.
        static Frame* top = nullptr;
        return top;
    }

    static Binding* find(HWND window) {
        auto it = bindings().find(window);
        return it == bindings().end() ? nullptr : &it->second;
    }

    static LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    static LRESULT dispatch(CWnd* target, UINT message, WPARAM wParam, LPARAM lParam, bool& alive);
    static void windowGone(HWND window, CWnd* target);
    static void forget(CWnd* object);
    static HWND release(CWnd* object);
};

LRESULT CWndAccess::dispatch(CWnd* target, UINT message, WPARAM wParam, LPARAM lParam, bool& alive) {
    Frame frame{target, message, wParam, lParam, innermost()};
    innermost() = &frame;
    // Answering -1 to WM_CREATE makes the platform abandon the window, so an exception thrown from
    // OnCreate fails the creation; other messages fall back to 0.
    LRESULT result = message == WM_CREATE ? -1 : 0;
    try {
        result = target->WindowProc(message, wParam, lParam);
    } catch (CException* e) {
        try {
            e->ReportError();
        } catch (...) {
        }
        e->Delete();
    } catch (...) {
        // Nothing may unwind through the platform's dispatcher; the message is answered as failed.
    }
    // Popped whether or not the handler threw, because every exception is caught above.
    innermost() = frame.outer;
    // forget clears the frame's target when the object is destroyed inside its own handler, which
    // is how the caller learns the object is gone.
    alive = frame.target != nullptr;
    return result;
}

LRESULT CALLBACK CWndAccess::windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    Binding* binding = find(window);
    if (!binding) {
        return DefWindowProcW(window, message, wParam, lParam);
    }
    // Target and super are copied before dispatch because a handler may erase this entry and leave
    // binding dangling.
    CWnd* target = binding->object;
    WNDPROC super = binding->super;
    LRESULT result = 0;
    bool alive = true;
    if (target) {
        result = dispatch(target, message, wParam, lParam, alive);
    } else {
        result = super ? CallWindowProcW(super, window, message, wParam, lParam)
                       : DefWindowProcW(window, message, wParam, lParam);
    }
    if (message == WM_NCDESTROY) {
        // An object destroyed during the message is not passed on, so windowGone then only erases
        // the entry.
        windowGone(window, alive ? target : nullptr);
    }
    return result;
}

void CWndAccess::windowGone(HWND window, CWnd* target) {
    Binding* binding = find(window);
    if (!binding) {
        return;
    }
    CWnd* bound = binding->object;
    bindings().erase(window);
    // The object is reset only while it is still bound to this very window; its fields are cleared
    // before PostNcDestroy, which comes last.
    if (target && bound == target && target->m_hWnd == window) {
        target->m_hWnd = nullptr;
        target->m_ownsWindow = false;
        target->PostNcDestroy();
    }
}

void CWndAccess::forget(CWnd* object) {
    // Every frame naming the object is cleared, since it may be handling several nested messages
    // at once.
    for (Frame* frame = innermost(); frame; frame = frame->outer) {
        if (frame->target == object) {
            frame->target = nullptr;
        }
    }
}

// Ends an object's binding; the window procedure is restored when the framework's is in front.
HWND CWndAccess::release(CWnd* object) {
    HWND window = object->m_hWnd;
    if (!window) {
        return nullptr;
    }
    // Cleared before the table lookup, so the object is unbound in every outcome below.
    object->m_hWnd = nullptr;
    object->m_ownsWindow = false;
    Binding* binding = find(window);
    // The window is bound to another object or to none, so only this object's side is cleared.
    if (!binding || binding->object != object) {
        return window;
    }
    // Attached but never subclassed: there is no procedure to restore.
    if (!binding->hooked) {
        bindings().erase(window);
        return window;
    }
    auto current = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(window, GWLP_WNDPROC));
    // A window that no longer exists cannot get its procedure back, but its entry is still erased.
    if (current == &windowProc || !IsWindow(window)) {
        if (IsWindow(window)) {
            SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(binding->super));
        }
        bindings().erase(window);
    } else {
        // Another procedure was put in front of ours and calls it with CallWindowProcW: ours must
        // stay and pass every message on to the procedure it replaced.
        binding->object = nullptr;
    }
    return window;
}

namespace {

using tvf::EntryKind;

// Searches the maps from the object's class up for an entry of that kind, code and key (the message,
// or the identifier of a command or notification) and calls it. True when an entry answered.
bool callEntry(CWnd* target, const tvf::MessageMap* map, EntryKind kind, UINT code, UINT key, UINT message,
               WPARAM wParam, LPARAM lParam, LRESULT* result) {
    // Walks from the object's own map up through each base() until a map has no base; a handler
    // that answers false lets the search go on to later entries and base maps.
    for (; map; map = map->base ? map->base() : nullptr) {
        for (const tvf::MessageMapEntry* entry = map->entries; entry->kind != EntryKind::End; ++entry) {
            // The key range is inclusive: an entry with first 100 and last 105 takes key 103 but
            // not 106.
            if (entry->kind != kind || entry->code != code || key < entry->first || key > entry->last) {
                continue;
            }
            if (entry->handler(target, message, wParam, lParam, result)) {
                return true;
            }
        }
    }
    return false;
}

// The control whose notification this is, for the messages that are offered to the control.
HWND notifyingControl(HWND parent, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_COMMAND:
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
    case WM_HSCROLL:
    case WM_VSCROLL:
        // For WM_COMMAND from a menu or an accelerator lParam is null, so no control is offered
        // the message.
        return reinterpret_cast<HWND>(lParam);
    case WM_NOTIFY: {
        auto* header = reinterpret_cast<const NMHDR*>(lParam);
        return header ? header->hwndFrom : nullptr;
    }
    case WM_DRAWITEM: {
        auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        // A menu item names no control window, so menu drawing is not offered to a child.
        return item && item->CtlType != ODT_MENU ? item->hwndItem : nullptr;
    }
    case WM_MEASUREITEM: {
        // The record names no window; the control is the parent's child with its identifier.
        auto* item = reinterpret_cast<const MEASUREITEMSTRUCT*>(lParam);
        return item && item->CtlType != ODT_MENU ? ::GetDlgItem(parent, int(item->CtlID)) : nullptr;
    }
    default:
        return nullptr;
    }
}

} // namespace

CWnd::~CWnd() {
    // Frames are cleared first, so a handler still running for this object does not reach it once
    // it returns.
    CWndAccess::forget(this);
    tvf::forgetMainWindow(this);
    if (m_temporary || !m_hWnd) {
        return;
    }
    // Read before release, which clears it.
    bool owns = m_ownsWindow;
    HWND window = CWndAccess::release(this);
    if (owns && window) {
        ::DestroyWindow(window);
    }
}

CWnd* CWnd::FromHandlePermanent(HWND window) {
    if (!window) {
        return nullptr;
    }
    CWndAccess::Binding* binding = CWndAccess::find(window);
    // A binding kept only for the procedure chain, or a window that no longer exists, has no
    // permanent object.
    if (!binding || !binding->object || !IsWindow(window)) {
        return nullptr;
    }
    return binding->object;
}

CWnd* CWnd::FromHandle(HWND window) {
    if (!window || !IsWindow(window)) {
        return nullptr;
    }
    if (CWnd* permanent = FromHandlePermanent(window)) {
        return permanent;
    }
    auto& temporaries = CWndAccess::temporaries();
    auto it = temporaries.find(window);
    if (it != temporaries.end()) {
        return it->second.get();
    }
    // Stand-ins of windows that are gone are dropped as the map grows, so it stays as large as the
    // number of live windows asked about.
    if (temporaries.size() >= 64) {
        std::erase_if(temporaries, [](const auto& entry) { return !IsWindow(entry.first); });
    }
    auto stand = std::make_unique<CWnd>();
    stand->m_hWnd = window;
    stand->m_temporary = true;
    return temporaries.emplace(window, std::move(stand)).first->second.get();
}

void CWnd::DeleteTempMap() {
    CWndAccess::temporaries().clear();
}

BOOL CWnd::Attach(HWND window) {
    if (m_temporary || m_hWnd || !window || !IsWindow(window)) {
        return FALSE;
    }
    // operator[] makes an entry when none exists; an entry left with a null object after a release
    // is reused with its hooked and super kept.
    CWndAccess::Binding& binding = CWndAccess::bindings()[window];
    if (binding.object) {
        return FALSE;
    }
    binding.object = this;
    m_hWnd = window;
    return TRUE;
}

HWND CWnd::Detach() {
    if (m_temporary) {
        return nullptr;
    }
    return CWndAccess::release(this);
}

BOOL CWnd::SubclassWindow(HWND window) {
    if (!Attach(window)) {
        return FALSE;
    }
    CWndAccess::Binding* binding = CWndAccess::find(window);
    // Reattaching to a window whose released binding kept windowProc in its chain reuses it rather
    // than chaining it twice.
    if (binding->hooked) {
        return TRUE; // the framework's procedure is still in this window's chain
    }
    // SetWindowLongPtrW answers 0 both on failure and when the previous value was 0, so the
    // cleared error code tells the two apart.
    SetLastError(0);
    LONG_PTR previous = SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CWndAccess::windowProc));
    if (previous == 0 && GetLastError() != 0) {
        // Undoes the Attach above, so a failed subclass leaves no binding.
        Detach();
        return FALSE;
    }
    binding = CWndAccess::find(window);
    binding->super = reinterpret_cast<WNDPROC>(previous);
    binding->hooked = true;
    return TRUE;
}

BOOL CWnd::SubclassDlgItem(UINT id, CWnd* parent) {
    if (!parent || !parent->m_hWnd) {
        return FALSE;
    }
    HWND item = ::GetDlgItem(parent->m_hWnd, int(id));
    return item ? SubclassWindow(item) : FALSE;
}

HWND CWnd::UnsubclassWindow() {
    return Detach();
}

BOOL CWnd::Create(LPCWSTR className, LPCWSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id,
                  LPVOID param) {
    return CreateEx(0, className, windowName, style, rect, parent, id, param);
}

BOOL CWnd::CreateEx(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x, int y, int width,
                    int height, HWND parent, HMENU idOrMenu, LPVOID param) {
    if (m_temporary || m_hWnd) {
        return FALSE;
    }
    // windowProc is installed only after this returns, so messages sent during creation, such as
    // WM_NCCREATE and WM_CREATE, go to the class's procedure and not to the object.
    HWND window = CreateWindowExW(exStyle, className, windowName, style, x, y, width, height, parent, idOrMenu,
                                  AfxGetInstanceHandle(), param);
    if (!window) {
        return FALSE;
    }
    if (!SubclassWindow(window)) {
        ::DestroyWindow(window);
        return FALSE;
    }
    // Only windows made here are destroyed by the destructor; attached or subclassed ones are not.
    m_ownsWindow = true;
    return TRUE;
}

// Turns the rectangle into place and size: {10, 20, 110, 70} becomes x 10, y 20, width 100 and
// height 50.
BOOL CWnd::CreateEx(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, const RECT& rect,
                    CWnd* parent, UINT id, LPVOID param) {
    // A child's menu argument is its identifier.
    return CreateEx(exStyle, className, windowName, style, rect.left, rect.top, rect.right - rect.left,
                    rect.bottom - rect.top, parent ? parent->m_hWnd : nullptr,
                    reinterpret_cast<HMENU>(UINT_PTR(id)), param);
}

BOOL CWnd::DestroyWindow() {
    if (!m_hWnd) {
        return FALSE;
    }
    // The handle and binding are cleared later, when WM_NCDESTROY reaches windowGone, not here.
    return ::DestroyWindow(m_hWnd);
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT result = 0;
    // Messages no step takes go to DefWindowProc, which is the replaced procedure when there is
    // one.
    if (!OnWndMsg(message, wParam, lParam, &result)) {
        result = DefWindowProc(message, wParam, lParam);
    }
    return result;
}

BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    // A control's notification goes to the control's object first. The control must be this
    // window's own child: a notification from elsewhere (a property sheet telling its page) is not
    // offered back to its sender.
    HWND control = notifyingControl(m_hWnd, message, wParam, lParam);
    if (control && control != m_hWnd && ::GetParent(control) == m_hWnd) {
        CWnd* child = FromHandlePermanent(control);
        // A child's OnChildNotify answering TRUE ends the message with the child's result;
        // otherwise the parent still handles it.
        if (child && child->OnChildNotify(message, wParam, lParam, result)) {
            return TRUE;
        }
    }
    // A WM_COMMAND that OnCommand does not take falls through to a Message entry for WM_COMMAND in
    // the maps.
    if (message == WM_COMMAND && OnCommand(wParam, lParam)) {
        *result = 0;
        return TRUE;
    }
    if (message == WM_NOTIFY) {
        LRESULT answer = 0;
        if (OnNotify(wParam, lParam, &answer)) {
            *result = answer;
            return TRUE;
        }
    }
    // A plain message entry is keyed by the message number with code 0.
    return callEntry(this, GetMessageMap(), EntryKind::Message, 0, message, message, wParam, lParam, result);
}

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
    UINT code = HIWORD(wParam);
    // An accelerator's command (code 1, no control) is the same command as its menu item's.
    if (code == 1 && lParam == 0) {
        // Example: an accelerator for command 200 arrives with low word 200, high word 1 and
        // lParam 0; code becomes 0, so it meets the same Command entry as menu item 200.
        code = 0;
    }
    LRESULT ignored = 0;
    // A command handler's result is discarded; a handled WM_COMMAND answers 0.
    return callEntry(this, GetMessageMap(), EntryKind::Command, code, LOWORD(wParam), WM_COMMAND, wParam, lParam,
                     &ignored);
}

BOOL CWnd::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
    auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (!header) {
        return FALSE;
    }
    // Keyed by the sender's identifier, with the notification code as the code.
    return callEntry(this, GetMessageMap(), EntryKind::Notify, header->code, UINT(header->idFrom), WM_NOTIFY,
                     wParam, lParam, result);
}

BOOL CWnd::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    return ReflectChildNotify(message, wParam, lParam, result);
}

BOOL CWnd::ReflectChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    switch (message) {
    case WM_COMMAND:
        // Reflected commands are keyed by notification code with key 0, so the entry's range must
        // include 0.
        return callEntry(this, GetMessageMap(), EntryKind::ReflectCommand, HIWORD(wParam), 0, message, wParam,
                         lParam, result);
    case WM_NOTIFY: {
        auto* header = reinterpret_cast<const NMHDR*>(lParam);
        return header && callEntry(this, GetMessageMap(), EntryKind::ReflectNotify, header->code, 0, message,
                                   wParam, lParam, result);
    }
    default:
        // Other reflected messages are keyed by the message number.
        return callEntry(this, GetMessageMap(), EntryKind::ReflectMessage, 0, message, message, wParam, lParam,
                         result);
    }
}

LRESULT CWnd::Default() {
    // Searches innermost first, so during nested messages the latest one for this object is
    // replayed; answers 0 when no frame names it, as when called outside a handler.
    for (CWndAccess::Frame* frame = CWndAccess::innermost(); frame; frame = frame->outer) {
        if (frame->target == this) {
            return DefWindowProc(frame->message, frame->wParam, frame->lParam);
        }
    }
    return 0;
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    CWndAccess::Binding* binding = m_hWnd ? CWndAccess::find(m_hWnd) : nullptr;
    // Only a hooked window has a replaced procedure to call; an attached-only window gets the
    // platform's default.
    if (binding && binding->hooked && binding->super) {
        return CallWindowProcW(binding->super, m_hWnd, message, wParam, lParam);
    }
    return ::DefWindowProcW(m_hWnd, message, wParam, lParam);
}

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) const {
    return ::SendMessageW(m_hWnd, message, wParam, lParam);
}

BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) const {
    return ::PostMessageW(m_hWnd, message, wParam, lParam);
}

const tvf::MessageMap* CWnd::GetThisMessageMap() {
    static const tvf::MessageMapEntry entries[] = {{EntryKind::End, 0, 0, 0, nullptr}};
    // The root of every map chain: no base and only the End entry.
    static const tvf::MessageMap map = {nullptr, entries};
    return &map;
}

const tvf::MessageMap* CWnd::GetMessageMap() const {
    return GetThisMessageMap();
}

CWnd* CWnd::GetParent() const {
    return FromHandle(::GetParent(m_hWnd));
}

CWnd* CWnd::GetDlgItem(int id) const {
    return FromHandle(::GetDlgItem(m_hWnd, id));
}

int CWnd::GetDlgCtrlID() const {
    return ::GetDlgCtrlID(m_hWnd);
}

DWORD CWnd::GetStyle() const {
    return DWORD(::GetWindowLongW(m_hWnd, GWL_STYLE));
}

DWORD CWnd::GetExStyle() const {
    return DWORD(::GetWindowLongW(m_hWnd, GWL_EXSTYLE));
}

BOOL CWnd::ModifyStyle(DWORD remove, DWORD add, UINT swpFlags) {
    DWORD style = GetStyle();
    // Example: style 0x10CF0000 with remove 0x10000000 and add 0 gives 0x00CF0000.
    DWORD changed = (style & ~remove) | add;
    // FALSE means the style already matched; nothing is written and no SetWindowPos is sent.
    if (changed == style) {
        return FALSE;
    }
    ::SetWindowLongW(m_hWnd, GWL_STYLE, LONG(changed));
    // SetWindowPos carries only the caller's flags, such as SWP_FRAMECHANGED; size, place, z-order
    // and activation stay as they are.
    if (swpFlags) {
        ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | swpFlags);
    }
    return TRUE;
}

BOOL CWnd::ModifyStyleEx(DWORD remove, DWORD add, UINT swpFlags) {
    DWORD style = GetExStyle();
    DWORD changed = (style & ~remove) | add;
    if (changed == style) {
        return FALSE;
    }
    ::SetWindowLongW(m_hWnd, GWL_EXSTYLE, LONG(changed));
    if (swpFlags) {
        ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | swpFlags);
    }
    return TRUE;
}

BOOL CWnd::ShowWindow(int command) {
    return ::ShowWindow(m_hWnd, command);
}

BOOL CWnd::IsWindowVisible() const {
    return ::IsWindowVisible(m_hWnd);
}

BOOL CWnd::EnableWindow(BOOL enable) {
    return ::EnableWindow(m_hWnd, enable);
}

BOOL CWnd::IsWindowEnabled() const {
    return ::IsWindowEnabled(m_hWnd);
}

CWnd* CWnd::SetFocus() {
    return FromHandle(::SetFocus(m_hWnd));
}

void CWnd::SetWindowText(LPCWSTR text) {
    ::SetWindowTextW(m_hWnd, text);
}

std::u16string CWnd::GetWindowText() const {
    // Example: a length of 5 gives a 6-unit buffer for the terminator, then the string is cut to
    // the units actually copied.
    int length = ::GetWindowTextLengthW(m_hWnd);
    // Empty text or a failed query gives an empty string.
    if (length <= 0) {
        return {};
    }
    std::u16string text(size_t(length) + 1, u'\0');
    int copied = ::GetWindowTextW(m_hWnd, text.data(), length + 1);
    text.resize(copied > 0 ? size_t(copied) : 0);
    return text;
}

int CWnd::GetWindowTextLength() const {
    return ::GetWindowTextLengthW(m_hWnd);
}

void CWnd::GetWindowRect(LPRECT rect) const {
    ::GetWindowRect(m_hWnd, rect);
}

void CWnd::GetClientRect(LPRECT rect) const {
    ::GetClientRect(m_hWnd, rect);
}

void CWnd::ScreenToClient(LPPOINT point) const {
    ::ScreenToClient(m_hWnd, point);
}

// A RECT is two POINTs in a row, so both corners are mapped in one call.
void CWnd::ScreenToClient(LPRECT rect) const {
    ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<LPPOINT>(rect), 2);
}

void CWnd::ClientToScreen(LPPOINT point) const {
    ::ClientToScreen(m_hWnd, point);
}

void CWnd::ClientToScreen(LPRECT rect) const {
    ::MapWindowPoints(m_hWnd, nullptr, reinterpret_cast<LPPOINT>(rect), 2);
}

void CWnd::MoveWindow(int x, int y, int width, int height, BOOL repaint) {
    ::MoveWindow(m_hWnd, x, y, width, height, repaint);
}

void CWnd::MoveWindow(LPCRECT rect, BOOL repaint) {
    // Example: {10, 20, 110, 70} moves the window to 10, 20 at 100 by 50.
    MoveWindow(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, repaint);
}

BOOL CWnd::SetWindowPos(const CWnd* insertAfter, int x, int y, int width, int height, UINT flags) {
    return ::SetWindowPos(m_hWnd, insertAfter ? insertAfter->m_hWnd : nullptr, x, y, width, height, flags);
}

void CWnd::Invalidate(BOOL erase) {
    ::InvalidateRect(m_hWnd, nullptr, erase);
}

void CWnd::InvalidateRect(LPCRECT rect, BOOL erase) {
    ::InvalidateRect(m_hWnd, rect, erase);
}

void CWnd::UpdateWindow() {
    ::UpdateWindow(m_hWnd);
}

void CWnd::SetFont(CFont* font, BOOL redraw) {
    // The window keeps only the handle, so the font must outlive its use; null goes to the window
    // as a null font.
    SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font ? font->GetSafeHandle() : nullptr), redraw);
}

HFONT CWnd::GetFontHandle() const {
    return reinterpret_cast<HFONT>(SendMessage(WM_GETFONT));
}

HMENU CWnd::GetMenuHandle() const {
    return ::GetMenu(m_hWnd);
}

BOOL CWnd::SetMenu(CMenu* menu) {
    // Null removes the window's menu; the CMenu keeps its ownership of the handle.
    return ::SetMenu(m_hWnd, menu ? menu->GetSafeHmenu() : nullptr);
}

UINT_PTR CWnd::SetTimer(UINT_PTR id, UINT elapse) {
    // Without a callback, the timer arrives as WM_TIMER to this window.
    return ::SetTimer(m_hWnd, id, elapse, nullptr);
}

BOOL CWnd::KillTimer(UINT_PTR id) {
    return ::KillTimer(m_hWnd, id);
}

void CWnd::BeginWaitCursor() {
    // Shares the count with CWaitCursor, so begin and end must pair and may nest with scoped wait
    // cursors.
    CWaitCursor::begin();
}

void CWnd::EndWaitCursor() {
    CWaitCursor::end();
}

int CWnd::OnCreate(LPCREATESTRUCTW) {
    // Each default handler replays the current message through Default, so calling the base from
    // an override runs the replaced procedure's or the platform's handling.
    return int(Default());
}
void CWnd::OnDestroy() {
    Default();
}
void CWnd::OnNcDestroy() {
    Default();
}
void CWnd::OnClose() {
    Default();
}
void CWnd::OnPaint() {
    Default();
}
BOOL CWnd::OnEraseBkgnd(CDC*) {
    return BOOL(Default());
}
void CWnd::OnSize(UINT, int, int) {
    Default();
}
void CWnd::OnShowWindow(BOOL, UINT) {
    Default();
}
void CWnd::OnContextMenu(CWnd*, CPoint) {
    Default();
}
void CWnd::OnInitMenuPopup(CMenu*, UINT, BOOL) {
    Default();
}
void CWnd::OnTimer(UINT_PTR) {
    Default();
}
void CWnd::OnSetFocus(CWnd*) {
    Default();
}
void CWnd::OnKillFocus(CWnd*) {
    Default();
}
void CWnd::OnEnable(BOOL) {
    Default();
}
UINT CWnd::OnGetDlgCode() {
    return UINT(Default());
}
void CWnd::OnLButtonDown(UINT, CPoint) {
    Default();
}
void CWnd::OnLButtonUp(UINT, CPoint) {
    Default();
}
void CWnd::OnMouseMove(UINT, CPoint) {
    Default();
}
void CWnd::OnKeyDown(UINT, UINT, UINT) {
    Default();
}
void CWnd::OnChar(UINT, UINT, UINT) {
    Default();
}
HBRUSH CWnd::OnCtlColor(CDC*, CWnd*, UINT) {
    return reinterpret_cast<HBRUSH>(Default());
}
void CWnd::OnHScroll(UINT, UINT, CWnd*) {
    Default();
}
void CWnd::OnVScroll(UINT, UINT, CWnd*) {
    Default();
}
void CWnd::OnDrawItem(int, LPDRAWITEMSTRUCT) {
    Default();
}
void CWnd::OnMeasureItem(int, LPMEASUREITEMSTRUCT) {
    Default();
}

LRESULT tvf::deliverMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Runs the whole windowProc path, including the WM_NCDESTROY cleanup, as if the platform had
    // delivered the message.
    return CWndAccess::windowProc(window, message, wParam, lParam);
}
