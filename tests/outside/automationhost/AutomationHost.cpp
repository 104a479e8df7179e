// An automation client of libtavui.so, written against the standard interfaces only: BSTR and
// VARIANT behaviour, the ZorOV type library read from the module's own file, self-registration, and
// the shared temporary type-library file. Prints each failed check and exits non-zero if there was any.
#include <windows.h>
#include <objbase.h>
#include <oleauto.h>
#include <olectl.h>
#include <tavui/host.h>

#include <dirent.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>


namespace {

// Counts failed checks; a non-zero count makes main return 1.
int g_failures = 0;
// Prefix for failure messages. Each group of checks sets it before it starts.
std::string g_where;

// A failed check is counted and printed as "FAILED: where: what", and running continues, so one
// run reports every failure.
void check(bool condition, const std::string& what) {
    if (!condition) {
        ++g_failures;
        std::printf("FAILED: %s%s%s\n", g_where.c_str(), g_where.empty() ? "" : ": ", what.c_str());
    }
}

// Each character at or above 0x80 becomes '?', so u"é" prints as "?". The result is only for
// messages.
std::string narrow(const std::u16string& text) {
    std::string out;
    for (char16_t c : text) {
        out += c < 0x80 ? char(c) : '?';
    }
    return out;
}

// Copies by SysStringLen, so embedded zeros survive, then frees the BSTR. The caller must not
// touch it afterwards. A null BSTR gives the empty string.
std::u16string take(BSTR s) {
    std::u16string text = s ? std::u16string(s, SysStringLen(s)) : u"";
    SysFreeString(s);
    return text;
}

// Gives the braced text form of the GUID. That form needs 39 characters including the null, so 64
// leaves room.
std::u16string guidText(const GUID& guid) {
    OLECHAR text[64];
    StringFromGUID2(guid, text, 64);
    return text;
}

// ---- BSTR and VARIANT

void checkStrings() {
    g_where = "BSTR";
    check(SysAllocString(nullptr) == nullptr, "SysAllocString(null) is null");
    BSTR s = SysAllocString(u"Hello");
    // The byte length is twice the character count (5 characters, 10 bytes), and a zero follows
    // the last character.
    check(SysStringLen(s) == 5 && SysStringByteLen(s) == 10 && s[5] == 0, "length, byte length, terminator");
    const OLECHAR embedded[] = {u'a', 0, u'b'};
    // With an explicit length the zero at index 1 stays inside the string, so the length is 3, not
    // 1.
    BSTR e = SysAllocStringLen(embedded, 3);
    check(SysStringLen(e) == 3 && e[2] == u'b', "embedded zero kept");
    // SysReAllocString replaces s in place and returns non-zero on success.
    check(SysReAllocString(&s, u"Hi") && SysStringLen(s) == 2, "reallocation");
    SysFreeString(s);
    SysFreeString(e);
    check(SysStringLen(nullptr) == 0, "null has length 0");
}

// Only the type is set; the caller stores the matching value afterwards.
VARIANT make(VARTYPE vt) {
    VARIANT v;
    VariantInit(&v);
    V_VT(&v) = vt;
    return v;
}

void checkVariants() {
    g_where = "VARIANT";
    VARIANT v = make(VT_I4);
    V_I4(&v) = 5;
    VARIANT out;
    VariantInit(&out);
    // Conversion to text allocates a BSTR in out, and take frees it.
    check(VariantChangeType(&out, &v, 0, VT_BSTR) == S_OK && take(V_BSTR(&out)) == u"5",
          "5 as text is \"5\"");
    // The string was already freed by take, so out is marked empty by hand instead of being
    // cleared a second time.
    V_VT(&out) = VT_EMPTY;

    VARIANT text = make(VT_BSTR);
    V_BSTR(&text) = SysAllocString(u"2");
    check(VariantChangeType(&out, &text, 0, VT_I4) == S_OK && V_I4(&out) == 2, "\"2\" as number is 2");
    VariantClear(&text);
    V_VT(&text) = VT_BSTR;
    V_BSTR(&text) = SysAllocString(u"two");
    check(VariantChangeType(&out, &text, 0, VT_I4) == DISP_E_TYPEMISMATCH, "non-numeric text is a mismatch");
    VariantClear(&text);
    V_VT(&text) = VT_BSTR;
    V_BSTR(&text) = SysAllocString(u"");
    check(VariantChangeType(&out, &text, 0, VT_R8) == DISP_E_TYPEMISMATCH, "empty text is a mismatch");
    VariantClear(&text);

    VARIANT real = make(VT_R8);
    V_R8(&real) = 2.5;
    // Halves go to the even neighbour: 2.5 becomes 2 and 3.5 becomes 4.
    check(VariantChangeType(&out, &real, 0, VT_I4) == S_OK && V_I4(&out) == 2, "2.5 rounds to even 2");
    V_R8(&real) = 3.5;
    check(VariantChangeType(&out, &real, 0, VT_I2) == S_OK && V_I2(&out) == 4, "3.5 rounds to even 4");
    V_R8(&real) = 1e10;
    // 1e10 is above 2147483647, the largest long.
    check(VariantChangeType(&out, &real, 0, VT_I4) == DISP_E_OVERFLOW, "1e10 overflows a long");
    V_R8(&real) = std::nan("");
    // NaN and infinity have no integer value and are reported as overflow, not as a type mismatch.
    check(VariantChangeType(&out, &real, 0, VT_I4) == DISP_E_OVERFLOW, "NaN overflows a long");
    V_R8(&real) = INFINITY;
    check(VariantChangeType(&out, &real, 0, VT_UI1) == DISP_E_OVERFLOW, "infinity overflows a byte");

    VARIANT flag = make(VT_BOOL);
    V_BOOL(&flag) = VARIANT_TRUE;
    // VARIANT_TRUE is -1 as a number.
    check(VariantChangeType(&out, &flag, 0, VT_I4) == S_OK && V_I4(&out) == -1, "true is -1");
    V_I4(&v) = 0;
    check(VariantChangeType(&out, &v, 0, VT_BOOL) == S_OK && V_BOOL(&out) == VARIANT_FALSE, "0 is false");

    VARIANT nothing = make(VT_EMPTY);
    // An empty variant converts to "" and to 0, but a null variant has no number.
    check(VariantChangeType(&out, &nothing, 0, VT_BSTR) == S_OK && take(V_BSTR(&out)) == u"",
          "empty is \"\"");
    V_VT(&out) = VT_EMPTY;
    check(VariantChangeType(&out, &nothing, 0, VT_I4) == S_OK && V_I4(&out) == 0, "empty is 0");
    VARIANT null = make(VT_NULL);
    check(VariantChangeType(&out, &null, 0, VT_I4) == DISP_E_TYPEMISMATCH, "null converts to no number");

    VARIANT copy;
    VariantInit(&copy);
    VARIANT original = make(VT_BSTR);
    V_BSTR(&original) = SysAllocString(u"copied");
    // The copy holds its own string: the pointer differs and the text is equal.
    check(VariantCopy(&copy, &original) == S_OK && V_BSTR(&copy) != V_BSTR(&original) &&
              std::u16string(V_BSTR(&copy)) == u"copied",
          "VariantCopy copies the string");
    check(VariantClear(&copy) == S_OK && V_VT(&copy) == VT_EMPTY, "VariantClear empties");
    VariantClear(&original);

    // A by-reference variant points at referenced, and VariantCopyInd follows the pointer to give
    // a plain VT_I4 holding 9.
    LONG referenced = 9;
    VARIANT ref = make(VT_I4 | VT_BYREF);
    V_I4REF(&ref) = &referenced;
    check(VariantCopyInd(&copy, &ref) == S_OK && V_VT(&copy) == VT_I4 && V_I4(&copy) == 9, "VariantCopyInd");

    VARIANT args[2];
    args[0] = make(VT_BSTR);
    V_BSTR(&args[0]) = SysAllocString(u"12");
    args[1] = make(VT_I4);
    V_I4(&args[1]) = 7;
    // DISPPARAMS keeps arguments in reverse order. Position 0 is args[1] (7), position 1 is
    // args[0] ("12", converted to 12), and position 2 does not exist.
    DISPPARAMS params = {args, nullptr, 2, 0};
    UINT argError = 0;
    check(DispGetParam(&params, 0, VT_I4, &out, &argError) == S_OK && V_I4(&out) == 7, "DispGetParam first");
    check(DispGetParam(&params, 1, VT_I4, &out, &argError) == S_OK && V_I4(&out) == 12,
          "DispGetParam second");
    check(DispGetParam(&params, 2, VT_I4, &out, &argError) == DISP_E_PARAMNOTFOUND, "DispGetParam absent");
    // Only args[0] owns an allocation to free.
    VariantClear(&args[0]);
}

// ---- the type library

struct Member {
    // One expected member, matched to a FUNCDESC by id and invoke kind. The argument and result
    // texts are in the form typeText produces.
    DISPID id;
    INVOKEKIND kind;
    const char16_t* name;
    std::vector<std::u16string> args; // "type name", "optional type name"
    const char16_t* result;
};

// One expected dual interface: its name, IID text, the name of the base reached through its vtable
// form, and its own members.
struct Interface {
    const char16_t* name;
    const char16_t* iid;
    const char16_t* base;
    std::vector<Member> members;
};

const INVOKEKIND GET = INVOKE_PROPERTYGET;
const INVOKEKIND CALL = INVOKE_FUNC;

// parentAnd puts the parent getter (id 10) before the given members. collection makes a getter
// returning IElementCollection. Ids 0 and -4 are the standard DISPID_VALUE and DISPID_NEWENUM.
std::vector<Interface> expectedInterfaces() {
    auto parentAnd = [](std::vector<Member> more) {
        std::vector<Member> members = {{10, GET, u"parent", {}, u"IDispatch"}};
        members.insert(members.end(), more.begin(), more.end());
        return members;
    };
    auto collection = [](const char16_t* name, DISPID id) {
        return Member{id, GET, name, {}, u"IElementCollection"};
    };
    return {
        {u"IHostObject",
         u"{8619E3D9-A47B-4462-ABFF-6E05FA20D484}",
         u"IDispatchEx",
         {{1, GET, u"name", {}, u"BSTR"},
          {2,
           CALL,
           u"AddEventHandler",
           {u"BSTR name", u"IDispatch pHdlr", u"optional IDispatch pThis"},
           u"void"},
          {3,
           CALL,
           u"RemoveEventHandler",
           {u"BSTR name", u"IDispatch pHdlr", u"optional IDispatch pThis"},
           u"void"},
          {4, GET, u"type", {}, u"BSTR"}}},
        {u"IElementCollection",
         u"{02022BAF-3AB7-48F7-A3C1-0431858E2879}",
         u"IHostObject",
         {{0, GET, u"item", {u"optional VARIANT arg"}, u"IDispatch"},
          {10, GET, u"count", {}, u"long"},
          {11, CALL, u"Find", {u"VARIANT arg"}, u"IDispatch"},
          {-4, GET, u"_newEnum", {}, u"IUnknown"}}},
        {u"IHostCollection",
         u"{B387451B-FF9A-43A3-8401-82F2D578BE52}",
         u"IHostObject",
         {{0, GET, u"item", {u"VARIANT arg"}, u"VARIANT"},
          {10, GET, u"count", {}, u"long"},
          {11, CALL, u"Find", {u"VARIANT arg"}, u"VARIANT"},
          {-4, GET, u"_newEnum", {}, u"IUnknown"}}},
        {u"IHostEventContext", u"{B63EDDB2-E37D-4623-81FB-87610D64D95E}", u"IHostObject", {}},
        {u"IView",
         u"{49F044CA-AEF8-4423-9DD8-DFDDFBF643BC}",
         u"IHostObject",
         {collection(u"frames", 10), collection(u"menus", 11), collection(u"controls", 12),
          collection(u"features", 13)}},
        {u"IFrame", u"{6DEC4995-CF64-4558-A69A-B99D24C7C34E}", u"IHostObject",
         parentAnd({collection(u"menus", 11), collection(u"controls", 12), collection(u"panes", 13)})},
        {u"IPane", u"{71A048AD-C924-43FB-85C9-460BA0E08B37}", u"IHostObject",
         parentAnd({collection(u"panels", 11)})},
        {u"IPanel", u"{7C9533BA-2944-4DB4-B60C-30B98BEA4937}", u"IHostObject",
         parentAnd({collection(u"controls", 11)})},
        {u"IWidget", u"{A9F247FD-5BDF-4397-8461-5620E91B0FFE}", u"IHostObject",
         parentAnd({collection(u"items", 11)})},
        {u"IItem", u"{5FEC4F51-EEFF-4E90-8FE7-A1218379BC65}", u"IHostObject", parentAnd({})},
        {u"IMenu", u"{2B0D54CE-70F6-4A54-B698-9D21AD699DD1}", u"IHostObject",
         parentAnd({collection(u"elements", 11)})},
        {u"IMenuItem", u"{E4590193-2ACA-464B-94E0-53276907E7D1}", u"IHostObject", parentAnd({})},
    };
}

struct Coclass {
    const char16_t* name;
    const char16_t* clsid;
    const char16_t* implements;
    const char16_t* doc;
};

// Each coclass with its CLSID text, the interface it must implement as its default, and its
// documentation string.
const Coclass kCoclasses[] = {
    {u"ScriptSite", u"{FFF9F816-6C75-4E5C-9E2D-15963B88FB5E}", u"IUnknown", u"ScriptSite Class"},
    {u"View", u"{71E5DF49-C5BC-4026-ABB3-450FE3CCE451}", u"IView", u"View Class"},
    {u"MenuItem", u"{CDE344A5-8F19-49B4-B17B-3A80157F92A3}", u"IMenuItem", u"MenuItem Class"},
    {u"Menu", u"{0833BB59-8419-43DE-AFF1-7D499BE73D51}", u"IMenu", u"Menu Class"},
    {u"Frame", u"{CDDC52B8-4377-49AF-86E7-791187F450EF}", u"IFrame", u"Frame Class"},
    {u"ElementCollection", u"{50709426-1E4B-4F55-81CE-5E198D08DCFD}", u"IElementCollection",
     u"ElementCollection Class"},
    {u"Pane", u"{D2B8DF63-840F-45DE-A913-7EB6885A5961}", u"IPane", u"Pane Class"},
    {u"Panel", u"{34219A98-141A-4213-B80C-9EE814F853E1}", u"IPanel", u"Panel Class"},
    {u"Widget", u"{5B3234E8-7086-483C-A9CB-39E3AEA0348D}", u"IWidget", u"Widget Class"},
    {u"item", u"{19AF5892-1426-4C8B-B273-F0BDFDD7C26E}", u"IItem", u"Item Class"},
    {u"HostObject", u"{08ED507B-F92E-4846-BBB9-B76A98482048}", u"IHostObject", u"HostObject Class"},
    {u"HostEventContext", u"{61A9D7C9-B66C-4876-A97A-6AB48F470BEB}", u"IHostEventContext",
     u"HostEventContext Class"},
    {u"HostCollection", u"{77B9E141-10B2-4011-95FE-241E728DC869}", u"IHostCollection",
     u"HostCollection Class"},
};

// MEMBERID_NIL asks for the type's own name rather than a member's.
std::u16string nameOf(ITypeInfo* info) {
    BSTR name = nullptr;
    info->GetDocumentation(MEMBERID_NIL, &name, nullptr, nullptr, nullptr);
    return take(name);
}

// Maps a TYPEDESC to the words used in the expected tables. A pointer to a user-defined type
// becomes that type's name, so a pointer to IElementCollection reads "IElementCollection". Any
// other type becomes "vt" plus the last decimal digit of its code (VT_BOOL, 11, gives "vt1"),
// which matches no expected text.
std::u16string typeText(ITypeInfo* info, const TYPEDESC& desc) {
    switch (desc.vt) {
    case VT_BSTR:
        return u"BSTR";
    case VT_I4:
        return u"long";
    case VT_VARIANT:
        return u"VARIANT";
    case VT_DISPATCH:
        return u"IDispatch";
    case VT_UNKNOWN:
        return u"IUnknown";
    case VT_VOID:
        return u"void";
    case VT_PTR:
        if (desc.lptdesc && desc.lptdesc->vt == VT_USERDEFINED) {
            ITypeInfo* referenced = nullptr;
            if (info->GetRefTypeInfo(desc.lptdesc->hreftype, &referenced) == S_OK) {
                std::u16string name = nameOf(referenced);
                referenced->Release();
                return name;
            }
        }
        return u"pointer";
    default:
        return u"vt" + std::u16string(1, char16_t(u'0' + desc.vt % 10));
    }
}

// Finds the interface by IID, then checks its name, its "<name> Interface" documentation, its dual
// dispatch kind, its base, and each of its own members.
void checkInterface(ITypeLib* library, const Interface& expected) {
    g_where = narrow(expected.name);
    IID iid;
    if (IIDFromString(expected.iid, &iid) != S_OK) {
        check(false, "IID text");
        return;
    }
    ITypeInfo* info = nullptr;
    if (library->GetTypeInfoOfGuid(iid, &info) != S_OK) {
        check(false, "GetTypeInfoOfGuid");
        return;
    }
    BSTR name = nullptr;
    BSTR doc = nullptr;
    check(info->GetDocumentation(MEMBERID_NIL, &name, &doc, nullptr, nullptr) == S_OK, "documentation");
    check(take(name) == expected.name, "name");
    check(take(doc) == std::u16string(expected.name) + u" Interface", "documentation string");

    TYPEATTR* attr = nullptr;
    info->GetTypeAttr(&attr);
    check(attr->typekind == TKIND_DISPATCH && (attr->wTypeFlags & TYPEFLAG_FDUAL), "dual dispatch interface");
    WORD functionCount = attr->cFuncs;
    info->ReleaseTypeAttr(attr);

    // The base, through the interface's vtable form.
    HREFTYPE ref = 0;
    ITypeInfo* vtable = nullptr;
    ITypeInfo* base = nullptr;
    // For a dual interface, impl type -1 gives its vtable form, whose impl type 0 is the base.
    // Each step must succeed before the base name is compared.
    if (info->GetRefTypeOfImplType(UINT(-1), &ref) == S_OK && info->GetRefTypeInfo(ref, &vtable) == S_OK &&
        vtable->GetRefTypeOfImplType(0, &ref) == S_OK && vtable->GetRefTypeInfo(ref, &base) == S_OK) {
        check(nameOf(base) == expected.base, "base interface");
        base->Release();
    } else {
        check(false, "base interface reachable");
    }
    // vtable can be set even when a later step fails, so it is released separately.
    if (vtable) {
        vtable->Release();
    }

    size_t ownMembers = 0;
    for (UINT i = 0; i < functionCount; ++i) {
        FUNCDESC* desc = nullptr;
        info->GetFuncDesc(i, &desc);
        // Ids from 0x60000000 up are not in the expected tables and are skipped.
        if (desc->memid >= 0x60000000) {
            info->ReleaseFuncDesc(desc);
            continue;
        }
        // Members that are not this interface's own come from IHostObject (1 to 4).
        BSTR names[8] = {};
        UINT count = 0;
        // GetNames returns the member name followed by its parameter names, in up to 8 slots, and
        // every slot filled is freed after the member.
        info->GetNames(desc->memid, names, 8, &count);
        std::u16string memberName = count ? std::u16string(names[0]) : u"";
        const Member* member = nullptr;
        for (const auto& m : expected.members) {
            // Both id and invoke kind must match, so a getter and a function sharing an id are
            // kept apart.
            if (m.id == desc->memid && m.kind == desc->invkind) {
                member = &m;
            }
        }
        if (member) {
            ++ownMembers;
            std::string where = narrow(memberName) + ": ";
            check(memberName == member->name, where + "name of id " + std::to_string(member->id));
            check(desc->cParams == SHORT(member->args.size()), where + "argument count");
            // The loop is bounded by both counts, so a wrong argument count cannot read past
            // either array.
            for (SHORT p = 0; p < desc->cParams && size_t(p) < member->args.size(); ++p) {
                bool optional = desc->lprgelemdescParam[p].paramdesc.wParamFlags & PARAMFLAG_FOPT;
                // The text is built as, for example, "optional IDispatch pThis". names[p + 1]
                // skips the member name, and "?" stands in when there are too few names.
                std::u16string actual = std::u16string(optional ? u"optional " : u"") +
                                        typeText(info, desc->lprgelemdescParam[p].tdesc) + u" " +
                                        (p + 1 < SHORT(count) ? std::u16string(names[p + 1]) : u"?");
                check(actual == member->args[size_t(p)], where + "argument " + narrow(actual));
            }
            check(typeText(info, desc->elemdescFunc.tdesc) == member->result, where + "result type");
            BSTR help = nullptr;
            info->GetDocumentation(desc->memid, nullptr, &help, nullptr, nullptr);
            std::u16string helpText = help ? std::u16string(help) : u"<none>";
            SysFreeString(help);
            // Ids 0 and -4 must have no help string. Every other member's help string is "property
            // <name>" or "method <name>", for example "property count".
            std::u16string expectedHelp =
                member->id == 0 || member->id == -4
                    ? u"<none>"
                    : std::u16string(member->kind == GET ? u"property " : u"method ") + member->name;
            check(helpText == expectedHelp, where + "help string " + narrow(helpText));

            // The identifier by name, as a script engine finds it.
            LPOLESTR lookup = const_cast<LPOLESTR>(member->name);
            MEMBERID id = 0;
            check(info->GetIDsOfNames(&lookup, 1, &id) == S_OK && id == member->id, where + "GetIDsOfNames");
        } else {
            check(desc->memid >= 1 && desc->memid <= 4, "unexpected member " + narrow(memberName));
        }
        for (UINT k = 0; k < count; ++k) {
            SysFreeString(names[k]);
        }
        info->ReleaseFuncDesc(desc);
    }
    // Only the interface whose base is IDispatchEx is exempt from having all its listed members
    // found.
    check(ownMembers == expected.members.size() || expected.base == std::u16string(u"IDispatchEx"),
          "every member present");
    info->Release();
}

// Loads the library from the module's own file. It checks the identifier, version 1.0, locale
// 0x409 and the name, then each interface, two imported interfaces and each coclass.
void checkTypeLibrary(const std::u16string& modulePath) {
    g_where = "LoadTypeLib";
    ITypeLib* library = nullptr;
    HRESULT hr = LoadTypeLib(modulePath.c_str(), &library);
    check(hr == S_OK, "loads from the module path " + narrow(modulePath));
    if (hr != S_OK) {
        return;
    }
    TLIBATTR* attr = nullptr;
    library->GetLibAttr(&attr);
    check(guidText(attr->guid) == u"{9933B92B-92C6-485C-850E-483C5F852697}", "library identifier");
    check(attr->wMajorVerNum == 1 && attr->wMinorVerNum == 0, "version 1.0");
    check(attr->lcid == 0x409, "locale 0x409");
    library->ReleaseTLibAttr(attr);
    BSTR name = nullptr;
    // Index -1 asks for the library's own documentation.
    library->GetDocumentation(-1, &name, nullptr, nullptr, nullptr);
    check(take(name) == u"ZorOV", "library name");

    for (const auto& expected : expectedInterfaces()) {
        checkInterface(library, expected);
    }

    g_where = "imported";
    // These two interfaces only have to be present in the library. Their members are not checked.
    for (const char16_t* iidText :
         {u"{A6EF9860-C720-11D0-9337-00A0C90DCAA9}", u"{6D5140C1-7436-11CE-8034-00AA006009FA}"}) {
        IID iid;
        IIDFromString(iidText, &iid);
        ITypeInfo* info = nullptr;
        check(library->GetTypeInfoOfGuid(iid, &info) == S_OK, "carries " + narrow(iidText));
        if (info) {
            info->Release();
        }
    }

    for (const auto& coclass : kCoclasses) {
        g_where = narrow(coclass.name);
        CLSID clsid;
        CLSIDFromString(coclass.clsid, &clsid);
        ITypeInfo* info = nullptr;
        if (library->GetTypeInfoOfGuid(clsid, &info) != S_OK) {
            check(false, "coclass present");
            continue;
        }
        BSTR doc = nullptr;
        BSTR className = nullptr;
        info->GetDocumentation(MEMBERID_NIL, &className, &doc, nullptr, nullptr);
        check(take(className) == coclass.name, "name");
        check(take(doc) == coclass.doc, "documentation");
        HREFTYPE ref = 0;
        INT flags = 0;
        ITypeInfo* implemented = nullptr;
        // Impl type 0 must be the listed interface.
        if (info->GetRefTypeOfImplType(0, &ref) == S_OK && info->GetRefTypeInfo(ref, &implemented) == S_OK) {
            check(nameOf(implemented) == coclass.implements, "implements " + narrow(coclass.implements));
            implemented->Release();
        } else {
            check(false, "implemented interface");
        }
        // Its flags must be exactly FDEFAULT, with no other bit set.
        check(info->GetImplTypeFlags(0, &flags) == S_OK && flags == IMPLTYPEFLAG_FDEFAULT, "as its default");
        info->Release();
    }
    library->Release();
}

// ---- self-registration and the type-library file

void checkRegistration() {
    // Starts by unregistering, which must succeed even when nothing is registered. Registering
    // twice must succeed both times. The library must load by identifier while registered and
    // report TYPE_E_LIBNOTREGISTERED after unregistering.
    g_where = "registration";
    check(DllUnregisterServer() == S_OK, "unregistering when nothing is registered answers 0");
    check(DllRegisterServer() == S_OK, "first registration");
    check(DllRegisterServer() == S_OK, "second registration");
    GUID libid;
    CLSIDFromString(u"{9933B92B-92C6-485C-850E-483C5F852697}", &libid);
    ITypeLib* registered = nullptr;
    // The version 1.0 and locale 0x409 asked for here match the library attributes checked above.
    check(LoadRegTypeLib(libid, 1, 0, 0x409, &registered) == S_OK, "the registered library loads");
    if (registered) {
        registered->Release();
    }
    check(DllUnregisterServer() == S_OK, "unregistering");
    check(LoadRegTypeLib(libid, 1, 0, 0x409, &registered) == TYPE_E_LIBNOTREGISTERED,
          "gone after unregistering");
}

// The files in a directory, by full path.
std::vector<std::string> filesIn(const std::string& directory) {
    // "." and ".." are left out. A directory that cannot be opened gives an empty list.
    std::vector<std::string> files;
    if (DIR* dir = opendir(directory.c_str())) {
        while (dirent* entry = readdir(dir)) {
            std::string name = entry->d_name;
            if (name != "." && name != "..") {
                files.push_back(directory + "/" + name);
            }
        }
        closedir(dir);
    }
    return files;
}

// Every engine context holds the type library as one temporary file shared by the whole process.
void checkSharedFile() {
    g_where = "type-library file";
    // mkdtemp replaces the XXXXXX in place, giving a new directory that starts empty.
    char directory[] = "/tmp/automationhostXXXXXX";
    if (!mkdtemp(directory)) {
        check(false, "temporary directory");
        return;
    }
    // TMPDIR is pointed at the new directory so the file the contexts create lands there and can
    // be counted. The setting stays for the rest of the process.
    setenv("TMPDIR", directory, 1);
    iContext* first = getDevIC();
    iContext* second = getDevIC();
    check(first && second, "two contexts");
    std::vector<std::string> files = filesIn(directory);
    check(files.size() == 1, "both contexts use one file in the temporary directory");
    if (files.size() == 1) {
        std::u16string path;
        // Each byte becomes one char16_t, which is exact for the ASCII path built here.
        for (char c : files[0]) {
            path += char16_t(static_cast<unsigned char>(c));
        }
        ITypeLib* library = nullptr;
        check(LoadTypeLib(path.c_str(), &library) == S_OK, "the file is the type library");
        if (library) {
            library->Release();
        }
    }
    // Releasing the first context must leave the file in place. Only releasing the second removes
    // it.
    if (first) {
        first->release();
    }
    check(filesIn(directory).size() == files.size(), "kept while the second context lives");
    if (second) {
        second->release();
    }
    check(filesIn(directory).empty(), "deleted with the second context");
    // rmdir only removes an empty directory, so it succeeds here only if the file was deleted.
    rmdir(directory);
}

} // namespace

// The BSTR and VARIANT checks run before the engine module is looked up. The type library is then
// loaded from the module's file, followed by the registration and shared-file checks. The exit
// code is 1 if any check failed.
int main() {
    checkStrings();
    checkVariants();

    g_where = "module";
    // GetModuleHandleW only finds a module that is already loaded; it does not load one.
    HMODULE engine = GetModuleHandleW(u"libtavui.so");
    check(engine != nullptr, "libtavui.so is loaded");
    OLECHAR path[MAX_PATH] = {};
    DWORD length = GetModuleFileNameW(engine, path, MAX_PATH);
    // A length equal to MAX_PATH means the name was cut short.
    check(length > 0 && length < MAX_PATH, "its file name");
    checkTypeLibrary(std::u16string(path, length));

    checkRegistration();
    checkSharedFile();

    if (g_failures) {
        std::printf("%d checks failed\n", g_failures);
        return 1;
    }
    std::printf("all checks passed\n");
    return 0;
}
