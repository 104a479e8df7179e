// The type information of the proxies' dispatch interfaces, read once from the engine's type library
// file and shared by every proxy of the interface: the ITypeInfo and the members with their flags.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <oaidl.h>
#include <tvp/ComPtr.h>

namespace tavui {

struct ProxyTypeInfo {
    struct Member {
        std::u16string name;
        std::u16string lowerName;
        DISPID id;
        DWORD flags; // fdexProp… flags from the kinds of function the interface declares for it
    };
    tvp::ComPtr<ITypeInfo> typeInfo;
    std::vector<Member> members;
    // The identifier after the largest member identifier below 2^28: where dynamic members start.
    DISPID nextDispid{1};

    // The interface's information from the library at the engine's type library path, or null when
    // the library cannot be loaded or has no such interface. Loaded again when the path changes.
    static const ProxyTypeInfo* forInterface(REFIID iid);
};

// Member names compared without regard to case are compared in this form (ASCII and Latin-1 letters).
std::u16string lowerCaseName(std::u16string_view name);

} // namespace tavui
