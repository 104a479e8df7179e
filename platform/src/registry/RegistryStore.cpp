// The registry's keys and values in memory.
#include "RegistryStore.h"

#include <tvp/text.h>

namespace tvp {

namespace {

struct RootName {
    HKEY key;
    const char16_t* longName;
    const char16_t* shortName;
};

// This order is the order of roots() and so of dumpRegistry output. findPath accepts both names.
const RootName kRoots[] = {
    {HKEY_CLASSES_ROOT, u"HKEY_CLASSES_ROOT", u"HKCR"},
    {HKEY_CURRENT_USER, u"HKEY_CURRENT_USER", u"HKCU"},
    {HKEY_LOCAL_MACHINE, u"HKEY_LOCAL_MACHINE", u"HKLM"},
    {HKEY_USERS, u"HKEY_USERS", u"HKU"},
    {HKEY_CURRENT_CONFIG, u"HKEY_CURRENT_CONFIG", u"HKCC"},
};

// The folded form is used only as the key of the children map, so lookups ignore case while
// Node::name keeps the spelling first used.
std::u16string fold(std::u16string_view name) {
    return toLower(name);
}

// Flags the whole subtree. Nodes held by open handles stay alive through their shared_ptr and
// report ERROR_KEY_DELETED.
void markDeleted(RegistryStore::Node& node) {
    node.deleted = true;
    for (auto& [name, child] : node.children) {
        markDeleted(*child);
    }
}

} // namespace

RegistryValue* RegistryStore::Node::findValue(std::u16string_view valueName) {
    for (auto& value : values) {
        if (equalsIgnoreCase(value.name, valueName)) {
            return &value;
        }
    }
    return nullptr;
}

std::u16string RegistryStore::Node::path() const {
    if (!parent) {
        return name;
    }
    // Built from parent pointers up to the root, whose name is its long form, e.g.
    // "HKEY_CURRENT_USER\Software\X".
    return parent->path() + u"\\" + name;
}

RegistryStore::RegistryStore() {
    for (const auto& root : kRoots) {
        auto node = std::make_shared<Node>();
        node->name = root.longName;
        // Roots are keyed by the predefined HKEY value and never appear in m_handles.
        m_roots[ULONG_PTR(root.key)] = node;
    }
}

RegistryStore& RegistryStore::instance() {
    static RegistryStore store;
    return store;
}

std::shared_ptr<RegistryStore::Node> RegistryStore::resolve(HKEY key) const {
    // Roots are checked first, so a predefined HKEY always resolves to its root.
    auto root = m_roots.find(ULONG_PTR(key));
    if (root != m_roots.end()) {
        return root->second;
    }
    auto handle = m_handles.find(ULONG_PTR(key));
    if (handle != m_handles.end()) {
        return handle->second;
    }
    return nullptr;
}

HKEY RegistryStore::open(std::shared_ptr<Node> node) {
    // Handle values start at 0x1000, step by 4 and are never reused, so a closed handle stays
    // unresolvable.
    ULONG_PTR id = m_nextHandle;
    m_nextHandle += 4;
    m_handles[id] = std::move(node);
    return reinterpret_cast<HKEY>(id);
}

bool RegistryStore::close(HKEY key) {
    if (m_roots.count(ULONG_PTR(key))) {
        return true;
    }
    return m_handles.erase(ULONG_PTR(key)) != 0;
}

std::shared_ptr<RegistryStore::Node> RegistryStore::walk(const std::shared_ptr<Node>& from,
                                                         std::u16string_view subKey, bool create,
                                                         bool* created) {
    if (created) {
        *created = false;
    }
    std::shared_ptr<Node> node = from;
    size_t pos = 0;
    // The <= bound lets the part after the last backslash be read; pos = next + 1 then ends the
    // loop. "a\\b" yields "a", an empty part that is skipped, and "b", so leading, trailing and
    // doubled backslashes are ignored.
    while (pos <= subKey.size()) {
        size_t next = subKey.find(u'\\', pos);
        if (next == std::u16string_view::npos) {
            next = subKey.size();
        }
        std::u16string_view part = subKey.substr(pos, next - pos);
        pos = next + 1;
        if (part.empty()) {
            continue;
        }
        auto it = node->children.find(fold(part));
        if (it == node->children.end()) {
            if (!create) {
                return nullptr;
            }
            auto child = std::make_shared<Node>();
            child->name = std::u16string(part);
            // Non-owning: the parent owns the child through its children map.
            child->parent = node.get();
            node->children[fold(part)] = child;
            node = child;
            if (created) {
                *created = true;
            }
        } else {
            node = it->second;
        }
    }
    return node;
}

std::shared_ptr<RegistryStore::Node> RegistryStore::findPath(std::u16string_view path, bool create) {
    size_t split = path.find(u'\\');
    std::u16string_view rootName = path.substr(0, split);
    // With no backslash, rest is empty and walk returns the root itself.
    std::u16string_view rest =
        split == std::u16string_view::npos ? std::u16string_view() : path.substr(split + 1);
    for (const auto& root : kRoots) {
        if (equalsIgnoreCase(rootName, root.longName) || equalsIgnoreCase(rootName, root.shortName)) {
            return walk(m_roots.at(ULONG_PTR(root.key)), rest, create);
        }
    }
    return nullptr;
}

void RegistryStore::remove(const std::shared_ptr<Node>& node) {
    if (!node->parent) {
        // A root is never deleted, only emptied.
        for (auto& [name, child] : node->children) {
            markDeleted(*child);
        }
        node->children.clear();
        node->values.clear();
        return;
    }
    markDeleted(*node);
    // Drops the tree's ownership. Open handles keep the node alive, detached.
    node->parent->children.erase(fold(node->name));
}

void RegistryStore::clear() {
    for (auto& [key, root] : m_roots) {
        remove(root);
    }
}

void RegistryStore::dump(const Node& node, std::vector<RegistryKey>& out) const {
    if (node.parent) {
        out.push_back({node.path(), node.values});
    }
    for (const auto& [name, child] : node.children) {
        dump(*child, out);
    }
}

std::vector<std::shared_ptr<RegistryStore::Node>> RegistryStore::roots() const {
    std::vector<std::shared_ptr<Node>> result;
    for (const auto& root : kRoots) {
        result.push_back(m_roots.at(ULONG_PTR(root.key)));
    }
    return result;
}

} // namespace tvp
