// How the headless platform answers message boxes. Every MessageBoxW call is recorded here and
// answered by the first rule that applies:
//   1. the oldest answer queued with answerNext (one queued answer per call), at once,
//   2. the callback set with setCallback, at once,
//   3. otherwise the box is shown as a modal dialog whose buttons a scenario can see and press; when
//      its loop idles with nothing left to do, it is answered with its default button, as if the user
//      had pressed Enter.
// An answer is returned as given, also one the box does not offer (0 stands for a box that failed).
// The state is process-wide; tests put a MessageBoxPolicy::Scope around the code they run so that each
// test starts with no queued answers, no callback and no recorded calls.
#pragma once

#include <tvp/export.h>

#include <windef.h>

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace tvp {

// One call of MessageBoxW as the platform saw it.
struct MessageBoxCall {
    HWND owner{nullptr};
    std::u16string caption; // "Error" when the caller passed none
    std::u16string text;
    UINT style{0};
    int answer{0};   // what MessageBoxW returned
    size_t depth{0}; // boxes already open when this one was shown (a callback may show another)
};

class TVP_EXPORT MessageBoxPolicy {
public:
    // The callback sees the call before it is answered (answer still 0) and returns the button.
    using Callback = std::function<int(const MessageBoxCall& call)>;

    // Queues the answer for one future call.
    static void answerNext(int button);
    // Answers every call that finds no queued answer; an empty function removes the callback.
    static void setCallback(Callback callback);
    // Every call since the last reset or clearCalls, oldest first.
    static std::vector<MessageBoxCall> calls();
    static size_t callCount();
    static void clearCalls();
    // No queued answers, no callback, no recorded calls.
    static void reset();

    // The buttons a style offers, in the order they appear (the help button last); empty for a button
    // set that does not exist.
    static std::vector<int> buttonsOf(UINT style);
    // The button that Enter presses: the one MB_DEFBUTTONn names, or the first when n is beyond the
    // box's buttons; 0 for a button set that does not exist.
    static int defaultButtonOf(UINT style);

    // Resets the policy when made and again when it ends.
    class Scope {
    public:
        Scope() { reset(); }
        ~Scope() { reset(); }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;
    };

    // Used by MessageBoxW: records the call and answers it by the rules above. show answers at once by
    // rules 1 and 2 (and 3 without a dialog); with a dialog for rule 3, MessageBoxW asks
    // answersAtOnce first, then records the dialog's answer with record.
    static int show(HWND owner, const char16_t* text, const char16_t* caption, UINT style);
    static bool answersAtOnce();
    // Marks a box as open (for the depth of boxes shown inside it) and answers the depth; record
    // closes it and keeps the call.
    static size_t open();
    static void record(MessageBoxCall call);
};

} // namespace tvp
