// Output for a debugger. Without one attached the text would go nowhere; here the most recent lines are
// kept so that tests can see what the platform and programs reported.
#include <windows.h>

#include <tvp/codepage.h>
#include <tvp/testing/debug.h>

#include <deque>

namespace {

constexpr size_t kKept = 256;

std::deque<std::u16string>& lines() {
    static auto* kept = new std::deque<std::u16string>; // lives to the end of the process
    return *kept;
}

void keep(std::u16string text) {
    auto& l = lines();
    l.push_back(std::move(text));
    while (l.size() > kKept) {
        l.pop_front();
    }
}

} // namespace

namespace tvp {

std::vector<std::u16string> debugOutput() {
    return std::vector<std::u16string>(lines().begin(), lines().end());
}

void clearDebugOutput() {
    lines().clear();
}

} // namespace tvp

extern "C" void WINAPI OutputDebugStringW(LPCWSTR lpOutputString) {
    keep(lpOutputString ? std::u16string(lpOutputString) : std::u16string());
}

extern "C" void WINAPI OutputDebugStringA(LPCSTR lpOutputString) {
    keep(lpOutputString ? tvp::fromNarrow(lpOutputString) : std::u16string());
}
