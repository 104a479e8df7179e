// Driving windows as a user would, for tests: pumping the queue, clicks, drags, typing and keys
// through SendInput (so that hit-testing, activation and capture take part), a text snapshot of the
// window tree, rendering a window to PNG, and running a test's steps when a message loop goes idle.
#pragma once

#include <windows.h>

#include <deque>
#include <functional>
#include <string>

namespace harness {

// Takes, translates and dispatches messages until the queue is empty (posted messages, input, paints
// and due timers). Answers the number of messages handled, or -1 when the queue was still busy after
// `limit` messages (a window that never validates itself, a message that posts itself again).
int pumpUntilIdle(int limit = 100000);

enum class Button { Left, Right, Middle };

// Modifier keys held around a key press.
enum Modifiers : unsigned { None = 0, Shift = 1, Ctrl = 2, Alt = 4 };

// The cursor moves to the screen point under a client point of the window; then the button goes down
// and up there. Each pumps until idle afterwards.
void click(HWND window, POINT client, Button button = Button::Left);
void doubleClick(HWND window, POINT client, Button button = Button::Left);
// Button down at one client point, moves in `steps` steps to the other, up there.
void drag(HWND window, POINT from, POINT to, int steps = 4, Button button = Button::Left);
void moveMouse(HWND window, POINT client);
// Input without pumping, for tests that take the messages themselves.
void queueMouseMove(POINT screen);
void queueButton(Button button, bool down);

// Types text as key presses of a US keyboard (Shift where a character needs it); characters that
// keyboard cannot make are typed as Unicode input.
void typeText(std::u16string_view text);
// Presses and releases a virtual key with modifiers held around it.
void pressKey(UINT virtualKey, unsigned modifiers = None);
void queueKey(UINT virtualKey, bool down);

// One line per window, children indented under their parent, in z-order: class, "text", id, style,
// rectangle (in the parent's client coordinates; screen for top-level windows) and the states
// visible, enabled, focus. With a null root, every top-level window.
std::string windowTree(HWND root = nullptr);

// Renders the window with its children (PrintWindow) and writes it as a PNG file.
bool renderToPng(HWND window, const std::string& path);

// Steps that run when a message loop (GetMessageW or a modal loop) has nothing to do: one step per
// idle moment, in order. An idle moment with no step left is a failure: the loop is told that nothing
// will come, and the failure is recorded for the test to check. Installed while the object lives.
class IdleScript {
public:
    IdleScript();
    ~IdleScript();
    IdleScript(const IdleScript&) = delete;
    IdleScript& operator=(const IdleScript&) = delete;

    IdleScript& then(std::function<void()> step);
    size_t pending() const { return m_steps.size(); }
    // How many times a loop went idle with no step left.
    int starved() const { return m_starved; }

private:
    bool idle(int kind, HWND window);
    std::deque<std::function<void()>> m_steps;
    int m_starved{0};
};

} // namespace harness
