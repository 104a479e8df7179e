// The type information of the proxies' dispatch interfaces, read once from the engine's type library
// file and shared by every proxy of the interface: the ITypeInfo and the members with their flags.
#pragma once

#include <string>
#include <vector>

#include <oaidl.h>
#include <tvp/ComPtr.h>

namespace tavui {

struct ProxyTypeInfo {
    struct Member {
        std::u16string name;
        DISPID id;
        DWORD flags; // fdexProp… flags from the kinds of function the interface declares for it
    };
    tvp::ComPtr<ITypeInfo> typeInfo;
    std::vector<Member> members;

    // The interface's information from the library at the engine's type library path, or null when
    // the library cannot be loaded or has no such interface. Loaded again when the path changes.
    static const ProxyTypeInfo* forInterface(REFIID iid);
};

} // namespace tavui
