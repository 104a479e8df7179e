// The answering side of the headless message box: queued answers, the callback and the record of calls.
#include <tvp/testing/MessageBoxPolicy.h>

#include <winuser.h>

#include <deque>
#include <mutex>
#include <utility>

namespace tvp {

namespace {

struct PolicyState {
    std::mutex lock;
    std::deque<int> queued;
    MessageBoxPolicy::Callback callback;
    std::vector<MessageBoxCall> calls;
    size_t open{0};
};

PolicyState& state() {
    static PolicyState* instance = new PolicyState; // lives to the end of the process
    return *instance;
}

} // namespace

void MessageBoxPolicy::answerNext(int button) {
    PolicyState& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    s.queued.push_back(button);
}

void MessageBoxPolicy::setCallback(Callback callback) {
    PolicyState& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    s.callback = std::move(callback);
}

std::vector<MessageBoxCall> MessageBoxPolicy::calls() {
    PolicyState& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    return s.calls;
}

size_t MessageBoxPolicy::callCount() {
    PolicyState& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    return s.calls.size();
}

void MessageBoxPolicy::clearCalls() {
    PolicyState& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    s.calls.clear();
}

void MessageBoxPolicy::reset() {
    PolicyState& s = state();
    Callback old;
    {
        std::lock_guard<std::mutex> guard(s.lock);
        s.queued.clear();
        old = std::move(s.callback);
        s.callback = nullptr;
        s.calls.clear();
    }
    // The old callback may hold objects whose destruction shows a box; it ends outside the lock.
}

bool MessageBoxPolicy::answersAtOnce() {
    PolicyState& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    return !s.queued.empty() || static_cast<bool>(s.callback);
}

size_t MessageBoxPolicy::open() {
    PolicyState& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    return s.open++;
}

void MessageBoxPolicy::record(MessageBoxCall call) {
    PolicyState& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    if (s.open > 0) {
        --s.open;
    }
    s.calls.push_back(std::move(call));
}

std::vector<int> MessageBoxPolicy::buttonsOf(UINT style) {
    std::vector<int> buttons;
    switch (style & MB_TYPEMASK) {
    case MB_OK:
        buttons = {IDOK};
        break;
    case MB_OKCANCEL:
        buttons = {IDOK, IDCANCEL};
        break;
    case MB_ABORTRETRYIGNORE:
        buttons = {IDABORT, IDRETRY, IDIGNORE};
        break;
    case MB_YESNOCANCEL:
        buttons = {IDYES, IDNO, IDCANCEL};
        break;
    case MB_YESNO:
        buttons = {IDYES, IDNO};
        break;
    case MB_RETRYCANCEL:
        buttons = {IDRETRY, IDCANCEL};
        break;
    case MB_CANCELTRYCONTINUE:
        buttons = {IDCANCEL, IDTRYAGAIN, IDCONTINUE};
        break;
    default:
        return buttons;
    }
    if (style & MB_HELP) {
        buttons.push_back(IDHELP);
    }
    return buttons;
}

int MessageBoxPolicy::defaultButtonOf(UINT style) {
    std::vector<int> buttons = buttonsOf(style);
    if (buttons.empty()) {
        return 0;
    }
    // The help button does not close a box, so Enter on it would leave the box open; the first
    // button stands in for it, as it does for a default beyond the buttons.
    size_t index = (style & MB_DEFMASK) >> 8;
    if (index >= buttons.size() || buttons[index] == IDHELP) {
        return buttons.front();
    }
    return buttons[index];
}

int MessageBoxPolicy::show(HWND owner, const char16_t* text, const char16_t* caption, UINT style) {
    PolicyState& s = state();
    MessageBoxCall call;
    call.owner = owner;
    call.caption = caption ? caption : u"Error";
    call.text = text ? text : u"";
    call.style = style;

    bool valid = !buttonsOf(style).empty();
    bool answered = false;
    Callback callback;
    {
        std::lock_guard<std::mutex> guard(s.lock);
        call.depth = s.open;
        if (valid && !s.queued.empty()) {
            call.answer = s.queued.front();
            s.queued.pop_front();
            answered = true;
        } else if (valid) {
            callback = s.callback;
        }
        ++s.open;
    }
    if (valid && !answered) {
        // The callback runs outside the lock: it may show a nested box or change the policy.
        try {
            call.answer = callback ? callback(call) : defaultButtonOf(style);
        } catch (...) {
            // A failing callback stands for a box that could not be shown.
            call.answer = 0;
        }
    }
    {
        std::lock_guard<std::mutex> guard(s.lock);
        --s.open;
        s.calls.push_back(call);
    }
    return call.answer;
}

} // namespace tvp
