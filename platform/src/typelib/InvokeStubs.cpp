// The table of typed invoke stubs, by interface.
#include <tvp/InvokeStubs.h>

#include <cstring>
#include <map>

namespace tvp {

namespace {

// Orders interface IDs by their raw bytes; it is a strict ordering for the map and does not follow
// the GUID's text form.
struct GuidLess {
    bool operator()(const GUID& a, const GUID& b) const { return std::memcmp(&a, &b, sizeof(GUID)) < 0; }
};

// Points at the caller's array, which is not copied; it must stay valid until the interface is
// unregistered or registered anew.
struct StubTable {
    const InvokeStub* stubs;
    size_t count;
};

// Function-local static, so the map exists before any registration made while statics are being
// initialized.
std::map<IID, StubTable, GuidLess>& tables() {
    static std::map<IID, StubTable, GuidLess> map;
    return map;
}

// Starts at 1 so that 0 can mean "never looked up".
unsigned long g_generation = 1;

} // namespace

// Registering an interface a second time replaces its table.
void registerInvokeStubs(REFIID iid, const InvokeStub* stubs, size_t count) {
    tables()[iid] = StubTable{stubs, count};
    // Each change invalidates every stub cached against an older generation.
    ++g_generation;
}

void unregisterInvokeStubs(REFIID iid) {
    tables().erase(iid);
    ++g_generation;
}

unsigned long invokeStubGeneration() {
    return g_generation;
}

// Linear search of the interface's table; the first stub with this member ID and exactly this
// invoke kind wins.
InvokeStubFunction findInvokeStub(REFIID iid, MEMBERID memberId, WORD invokeKind) {
    auto it = tables().find(iid);
    if (it == tables().end()) {
        return nullptr;
    }
    for (size_t i = 0; i < it->second.count; ++i) {
        const InvokeStub& stub = it->second.stubs[i];
        if (stub.memberId == memberId && stub.invokeKind == invokeKind) {
            return stub.function;
        }
    }
    return nullptr;
}

} // namespace tvp
