// A log of the messages that reach window procedures, for tests of message orders: each entry reads
// "<window name> <message name>", with the names a test gives its windows. Filters keep the log to the
// windows and messages a test is about. Installed while the object lives.
#pragma once

#include <tvp/testing/windows.h>

#include <windows.h>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace harness {

class GuiMessageLog {
public:
    GuiMessageLog();
    ~GuiMessageLog();
    GuiMessageLog(const GuiMessageLog&) = delete;
    GuiMessageLog& operator=(const GuiMessageLog&) = delete;

    // Names a window for the log; only named windows are logged once any window has a name.
    void name(HWND window, std::string name);
    // Gives this name to the next window the log sees that has none yet: a window being created.
    void nameNext(std::string name) { m_nextName = std::move(name); }
    // Keeps only these messages (empty: all), and never these.
    void only(std::set<UINT> messages) { m_only = std::move(messages); }
    void ignore(std::set<UINT> messages) { m_ignored = std::move(messages); }

    const std::vector<std::string>& entries() const { return m_entries; }
    const std::vector<tvp::SpiedMessage>& messages() const { return m_messages; }
    // The entries for one message number, in order.
    std::vector<tvp::SpiedMessage> of(UINT message) const;
    void clear();

    // The name of a message number ("WM_SIZE"), or its number in hexadecimal.
    static std::string messageName(UINT message);

private:
    void record(const tvp::SpiedMessage& m);
    std::map<HWND, std::string> m_names;
    std::string m_nextName;
    std::set<UINT> m_only;
    std::set<UINT> m_ignored;
    std::vector<std::string> m_entries;
    std::vector<tvp::SpiedMessage> m_messages;
};

} // namespace harness
