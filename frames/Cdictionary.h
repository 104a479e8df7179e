// The style-name dictionary: turns the names of window, dialog, control and menu styles ("WS_CHILD",
// "MF_GRAYED", ...) into their values. Style expressions and menu flags share it.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace tavui {

class Cdictionary {
public:
    // The process's dictionary, made on first use.
    static Cdictionary& instance();
    // Ends the process's dictionary; the next instance() makes a new one. The owner of the process's
    // singletons calls this when the last view ends.
    static void destroyInstance();

    // The value of a style name, compared exactly; 0 for a name the dictionary does not hold.
    uint32_t lookup(std::u16string_view name) const;
    const std::map<std::u16string, uint32_t, std::less<>>& entries() const { return m_entries; }

private:
    Cdictionary();

    std::map<std::u16string, uint32_t, std::less<>> m_entries;
};

} // namespace tavui
