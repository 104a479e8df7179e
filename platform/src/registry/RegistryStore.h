// The registry's keys and values in memory, and the handles the Win32 functions give out for them.
#pragma once

#include <winreg.h>

#include <tvp/testing/registry.h>

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tvp {

class RegistryStore {
public:
    struct Node {
        std::u16string name;
        Node* parent{nullptr};
        // Keyed by the folded (lower-case) name, which also gives the alphabetical enumeration order.
        std::map<std::u16string, std::shared_ptr<Node>> children;
        std::vector<RegistryValue> values;
        bool deleted{false};

        RegistryValue* findValue(std::u16string_view valueName);
        std::u16string path() const;
    };

    static RegistryStore& instance();

    // The node behind a root or an open handle; null for anything else. Deleted nodes are returned
    // too; callers check `deleted`.
    std::shared_ptr<Node> resolve(HKEY key) const;
    HKEY open(std::shared_ptr<Node> node);
    bool close(HKEY key);

    // Walks `subKey` ("a\b\c") below `from`; creates missing keys when `create` is set. Null when a
    // key is missing and not created.
    std::shared_ptr<Node> walk(const std::shared_ptr<Node>& from, std::u16string_view subKey, bool create,
                               bool* created = nullptr);
    // The node of a full path beginning with a root name, or null.
    std::shared_ptr<Node> findPath(std::u16string_view path, bool create);

    // Deletes `node` and everything below it.
    void remove(const std::shared_ptr<Node>& node);
    void clear();
    void dump(const Node& node, std::vector<RegistryKey>& out) const;
    std::vector<std::shared_ptr<Node>> roots() const;

private:
    RegistryStore();
    std::map<ULONG_PTR, std::shared_ptr<Node>> m_roots;
    std::map<ULONG_PTR, std::shared_ptr<Node>> m_handles;
    ULONG_PTR m_nextHandle{0x1000};
};

} // namespace tvp
