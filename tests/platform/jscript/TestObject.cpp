/*
 * Implements a scriptable IDispatchEx test object whose members are entries keyed by DISPID. Each
 * entry's kind (property, method body, child, event, expando or typed member) decides how call
 * answers it. Each object has the AddEventHandler/RemoveEventHandler methods at fixed ids; their
 * records are later invoked by fire. makeCollection adds typed item/count/Find/_newEnum members
 * that TestTypeInfo describes to the engine, served by collectionItem and TestEnum over the
 * element list. GetDispID, InvokeEx and GetMemberProperties append to m_log so tests can inspect
 * the engine's calls. PlainObject is a separate minimal IDispatch with two named members and a
 * default value.
 */
#include "TestObject.h"

#include <tvp/ComObject.h>
#include <tvp/text.h>

#include <algorithm>
#include <cstring>

namespace jstest {

namespace {

constexpr DISPID kAddEventHandler = 2;
constexpr DISPID kRemoveEventHandler = 3;
constexpr DISPID kCount = 10;
constexpr DISPID kFind = 11;
// Ids from here up are handed to members added by name, above the fixed ids 2, 3, 10 and 11 so
// they never collide with them.
constexpr DISPID kFirstDynamic = 20;

// Type information that declares the typed members: what the engine reads to tell a parameterized
// property read (a collection's item) from a plain one.
class TestTypeInfo final : public tvp::ComObject<ITypeInfo> {
public:
    // One typed member as GetFuncDesc reports it: its id, whether it is a function or a property
    // get, and its parameter count.
    struct Function {
        MEMBERID id;
        INVOKEKIND kind;
        SHORT params;
    };
    explicit TestTypeInfo(std::vector<Function> functions) : m_functions(std::move(functions)) {}

    // Returns a freshly allocated TYPEATTR with only the kind and function count set;
    // ReleaseTypeAttr deletes it, and every other field is zero.
    HRESULT STDMETHODCALLTYPE GetTypeAttr(TYPEATTR** attr) override {
        auto* a = new TYPEATTR{};
        a->typekind = TKIND_DISPATCH;
        a->cFuncs = static_cast<WORD>(m_functions.size());
        *attr = a;
        return S_OK;
    }
    // Each descriptor carries just the id, invoke kind, dispatch kind and parameter count; an
    // index past the list gives TYPE_E_ELEMENTNOTFOUND.
    HRESULT STDMETHODCALLTYPE GetFuncDesc(UINT index, FUNCDESC** desc) override {
        if (index >= m_functions.size()) {
            return TYPE_E_ELEMENTNOTFOUND;
        }
        auto* d = new FUNCDESC{};
        d->memid = m_functions[index].id;
        d->invkind = m_functions[index].kind;
        d->funckind = FUNC_DISPATCH;
        d->cParams = m_functions[index].params;
        *desc = d;
        return S_OK;
    }
    void STDMETHODCALLTYPE ReleaseTypeAttr(TYPEATTR* attr) override { delete attr; }
    void STDMETHODCALLTYPE ReleaseFuncDesc(FUNCDESC* desc) override { delete desc; }
    // Nothing to free, since GetVarDesc never hands out a VARDESC.
    void STDMETHODCALLTYPE ReleaseVarDesc(VARDESC*) override {}
    // The engine asks nothing else of type information.
    HRESULT STDMETHODCALLTYPE GetTypeComp(ITypeComp**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetVarDesc(UINT, VARDESC**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetNames(MEMBERID, BSTR*, UINT, UINT*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetRefTypeOfImplType(UINT, HREFTYPE*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetImplTypeFlags(UINT, INT*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(LPOLESTR*, UINT, MEMBERID*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Invoke(PVOID, MEMBERID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*,
                                     UINT*) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE GetDocumentation(MEMBERID, BSTR*, BSTR*, DWORD*, BSTR*) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE GetDllEntry(MEMBERID, INVOKEKIND, BSTR*, BSTR*, WORD*) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE GetRefTypeInfo(HREFTYPE, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE AddressOfMember(MEMBERID, INVOKEKIND, PVOID*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown*, REFIID, PVOID*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetMops(MEMBERID, BSTR*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetContainingTypeLib(ITypeLib**, UINT*) override { return E_NOTIMPL; }

private:
    ~TestTypeInfo() = default;
    std::vector<Function> m_functions;
};

class TestEnum final : public tvp::ComObject<IEnumVARIANT> {
public:
    // Holds its own references to the elements, so enumeration still works if the collection's
    // list changes afterwards.
    explicit TestEnum(std::vector<ComPtr<TestObject>> items) : m_items(std::move(items)) {}
    // Hands out up to count items, each AddRef'd for the caller. With 3 items at position 2 and
    // count 2, it fills one, sets fetched to 1 and returns S_FALSE.
    HRESULT STDMETHODCALLTYPE Next(ULONG count, VARIANT* out, ULONG* fetched) override {
        ULONG n = 0;
        while (n < count && m_position < m_items.size()) {
            VariantInit(&out[n]);
            out[n].vt = VT_DISPATCH;
            out[n].pdispVal = m_items[m_position++].get();
            out[n].pdispVal->AddRef();
            ++n;
        }
        if (fetched) {
            *fetched = n;
        }
        return n == count ? S_OK : S_FALSE;
    }
    // Clamps at the end: with 3 items at position 1, Skip(5) leaves the position at 3 and returns
    // S_FALSE.
    HRESULT STDMETHODCALLTYPE Skip(ULONG count) override {
        m_position = std::min(m_items.size(), m_position + count);
        return m_position < m_items.size() ? S_OK : S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE Reset() override {
        m_position = 0;
        return S_OK;
    }
    // The clone gets the same items and position but moves on its own afterwards.
    HRESULT STDMETHODCALLTYPE Clone(IEnumVARIANT** out) override {
        auto* copy = new TestEnum(m_items);
        copy->m_position = m_position;
        *out = copy;
        return S_OK;
    }

private:
    ~TestEnum() = default;
    std::vector<ComPtr<TestObject>> m_items;
    size_t m_position{0};
};

// A method taken as a value: forwards every call to the owner's member.
class AnonDispatch final : public tvp::ComObject<IDispatch> {
public:
    // Holds a reference to the owner, so the function value keeps the object alive.
    AnonDispatch(TestObject* owner, DISPID id) : m_owner(owner), m_id(id) {}
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
        *count = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return TYPE_E_ELEMENTNOTFOUND; }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override {
        return DISP_E_UNKNOWNNAME;
    }
    // The DISPID passed in is ignored, so every call on the value reaches the bound member as the
    // same flags and arguments.
    HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID riid, LCID lcid, WORD flags, DISPPARAMS* params,
                                     VARIANT* result, EXCEPINFO* excepInfo, UINT* argError) override {
        return m_owner->Invoke(m_id, riid, lcid, flags, params, result, excepInfo, argError);
    }

private:
    ~AnonDispatch() = default;
    ComPtr<TestObject> m_owner;
    DISPID m_id;
};

// DISPPARAMS keeps named arguments first and positional ones last-first. With cArgs 3 and
// cNamedArgs 1, k=0 gives rgvarg[2], k=1 gives rgvarg[1] and k=2 gives null.
const VARIANT* positional(DISPPARAMS* params, UINT k) {
    const UINT count = params->cArgs - params->cNamedArgs;
    return k < count ? &params->rgvarg[params->cArgs - 1 - k] : nullptr;
}

// Accepts the standard put form, a single argument named DISPID_PROPERTYPUT, as well as a bare
// single argument; any other shape gives null.
const VARIANT* propertyValue(DISPPARAMS* params) {
    if (params->cNamedArgs == 1 && params->rgdispidNamedArgs[0] == DISPID_PROPERTYPUT && params->cArgs == 1) {
        return &params->rgvarg[0];
    }
    if (params->cNamedArgs == 0 && params->cArgs == 1) {
        return &params->rgvarg[0];
    }
    return nullptr;
}

} // namespace

// Builds a log line "invoke id flags positional/named". For id 20, flags 1 and two unnamed
// arguments it gives "invoke 20 1 2/0"; null params counts as 0/0.
std::string invokeEntry(DISPID id, WORD flags, const DISPPARAMS* params) {
    const UINT named = params ? params->cNamedArgs : 0;
    const UINT all = params ? params->cArgs : 0;
    return "invoke " + std::to_string(id) + " " + std::to_string(flags) + " " + std::to_string(all - named) +
           "/" + std::to_string(named);
}

// Uses the BSTR's stored length, so embedded nulls are kept; a null BSTR gives an empty string.
std::u16string bstrText(BSTR s) {
    return s ? std::u16string(s, SysStringLen(s)) : std::u16string();
}

VARIANT makeI4(LONG v) {
    VARIANT r;
    VariantInit(&r);
    r.vt = VT_I4;
    r.lVal = v;
    return r;
}

// The returned VARIANT owns a new BSTR that the caller must free with VariantClear.
VARIANT makeBstr(const char16_t* s) {
    VARIANT r;
    VariantInit(&r);
    r.vt = VT_BSTR;
    r.bstrVal = SysAllocString(s);
    return r;
}

ComPtr<TestObject> TestObject::create(std::u16string name) {
    ComPtr<TestObject> object;
    object.attach(new TestObject(std::move(name)));
    return object;
}

TestObject::TestObject(std::u16string name) : m_name(std::move(name)) {
    // Every object gets the handler methods at ids 2 and 3 before anything else is added, which
    // also lifts m_nextId to kFirstDynamic.
    installHandlerMethods();
}

TestObject::~TestObject() {
    for (auto& entry : m_members) {
        VariantClear(&entry.second.value);
    }
}

// Drops every reference held through values, children, handlers and elements, but keeps the member
// entries and their ids, so names still resolve.
void TestObject::retire() {
    for (auto& entry : m_members) {
        VariantClear(&entry.second.value);
        entry.second.child = nullptr;
    }
    m_handlers.clear();
    m_elements.clear();
}

void TestObject::installHandlerMethods() {
    Member& add = this->add(u"AddEventHandler", Kind::TypedMethod, kAddEventHandler);
    // Expects an event name, a non-null handler and optionally a this object. Registering the same
    // triple again only raises its count: adding it twice leaves one record with count 2, so
    // handlerRecords returns 2 while fire calls the handler once.
    add.body = [this](const MethodArgs& args, VARIANT*, EXCEPINFO*) -> HRESULT {
        if (args.size() < 2 || args[0]->vt != VT_BSTR || args[1]->vt != VT_DISPATCH || !args[1]->pdispVal) {
            return E_INVALIDARG;
        }
        const std::u16string event = bstrText(args[0]->bstrVal);
        IDispatch* thisObject = args.size() > 2 && args[2]->vt == VT_DISPATCH ? args[2]->pdispVal : nullptr;
        for (HandlerRecord& r : m_handlers) {
            if (r.event == event && r.handler.get() == args[1]->pdispVal &&
                r.thisObject.get() == thisObject) {
                ++r.count;
                return S_OK;
            }
        }
        m_handlers.push_back({event, ComPtr<IDispatch>(args[1]->pdispVal), ComPtr<IDispatch>(thisObject), 1});
        return S_OK;
    };
    Member& remove = this->add(u"RemoveEventHandler", Kind::TypedMethod, kRemoveEventHandler);
    // Undoes one registration of the triple and erases the record only when its count reaches
    // zero; S_FALSE means no matching record.
    remove.body = [this](const MethodArgs& args, VARIANT*, EXCEPINFO*) -> HRESULT {
        if (args.size() < 2 || args[0]->vt != VT_BSTR || args[1]->vt != VT_DISPATCH) {
            return E_INVALIDARG;
        }
        const std::u16string event = bstrText(args[0]->bstrVal);
        IDispatch* thisObject = args.size() > 2 && args[2]->vt == VT_DISPATCH ? args[2]->pdispVal : nullptr;
        for (auto it = m_handlers.begin(); it != m_handlers.end(); ++it) {
            if (it->event == event && it->handler.get() == args[1]->pdispVal &&
                it->thisObject.get() == thisObject) {
                if (--it->count == 0) {
                    m_handlers.erase(it);
                }
                return S_OK;
            }
        }
        return S_FALSE;
    };
}

// Creates or overwrites the entry at id and moves m_nextId past any id below 1<<28, never below
// kFirstDynamic. In a fresh object the handler methods at 2 and 3 leave it at 20, so the first
// added member gets 20 and the next gets 21, while DISPID_NEWENUM and other negative ids leave it
// alone.
TestObject::Member& TestObject::add(const std::u16string& name, Kind kind, DISPID id) {
    Member& m = m_members[id];
    m.name = name;
    m.id = id;
    m.kind = kind;
    VariantInit(&m.value);
    if (id >= m_nextId && id < (1 << 28)) {
        m_nextId = id + 1;
    }
    if (m_nextId < kFirstDynamic) {
        m_nextId = kFirstDynamic;
    }
    return m;
}

DISPID TestObject::addProperty(const std::u16string& name, const VARIANT& initial) {
    Member& m = add(name, Kind::Property, m_nextId < kFirstDynamic ? kFirstDynamic : m_nextId);
    // Copies the initial value, so the caller keeps ownership of its own VARIANT.
    VariantCopy(&m.value, &initial);
    return m.id;
}

DISPID TestObject::addMethod(const std::u16string& name, MethodBody body) {
    Member& m = add(name, Kind::Method, m_nextId < kFirstDynamic ? kFirstDynamic : m_nextId);
    m.body = std::move(body);
    return m.id;
}

DISPID TestObject::addChild(const std::u16string& name, TestObject* child) {
    Member& m = add(name, Kind::Child, m_nextId < kFirstDynamic ? kFirstDynamic : m_nextId);
    m.child = child;
    return m.id;
}

// An event member exists only to be looked up by name and to report its flags; invoking it gives
// E_FAIL.
DISPID TestObject::addEvent(const std::u16string& name) {
    return add(name, Kind::Event, m_nextId < kFirstDynamic ? kFirstDynamic : m_nextId).id;
}

// The flag makes GetTypeInfo describe these members, so the engine can treat item at DISPID_VALUE
// as a parameterised get; collectionItem serves both item and Find.
void TestObject::makeCollection() {
    m_collection = true;
    add(u"item", Kind::TypedProperty, DISPID_VALUE);
    add(u"count", Kind::TypedProperty, kCount);
    add(u"Find", Kind::TypedMethod, kFind);
    add(u"_newEnum", Kind::TypedProperty, DISPID_NEWENUM);
}

// Elements keep insertion order: index 1 is the first added, and a name used twice resolves to the
// earlier element.
void TestObject::addElement(const std::u16string& name, TestObject* element) {
    m_elements.emplace_back(name, ComPtr<TestObject>(element));
}

TestObject::Member* TestObject::find(DISPID id) {
    auto it = m_members.find(id);
    return it == m_members.end() ? nullptr : &it->second;
}

// Returns the first match in the map's iteration order and also returns deleted members; callers
// decide what a deleted member means.
TestObject::Member* TestObject::findByName(const std::u16string& name, bool caseSensitive) {
    for (auto& entry : m_members) {
        if (caseSensitive ? entry.second.name == name : tvp::equalsIgnoreCase(entry.second.name, name)) {
            return &entry.second;
        }
    }
    return nullptr;
}

// Gives each kind a fixed set of fdex property flags; the typed kinds start from one shared mask
// and force their get or call bit on.
DWORD TestObject::flagsOf(const Member& m) const {
    switch (m.kind) {
    case Kind::TypedProperty:
        return (0x2A2A & ~fdexPropCannotGet) | fdexPropCanGet;
    case Kind::TypedMethod:
        return (0x2A2A & ~fdexPropCannotCall) | fdexPropCanCall;
    case Kind::Property:
        return 0x2AA5;
    case Kind::Method:
        return 0x29AA;
    case Kind::Child:
        return 0x29A9;
    case Kind::Expando:
        return 0x2A15;
    case Kind::Event:
        return 0x2AAA;
    }
    return 0;
}

// Copies the matching records first, so handlers that add or remove registrations while running
// cannot disturb the loop. Only failed HRESULTs are returned.
std::vector<HRESULT> TestObject::fire(const std::u16string& eventName) {
    std::vector<HRESULT> failures;
    std::vector<HandlerRecord> records;
    for (const HandlerRecord& r : m_handlers) {
        if (r.event == eventName) {
            records.push_back(r);
        }
    }
    for (HandlerRecord& r : records) {
        VARIANT args[4];
        for (VARIANT& v : args) {
            VariantInit(&v);
        }
        DISPID named[1] = {DISPID_THIS};
        // Named first, then positional last-first: (source, context, name).
        UINT at = 0;
        // With a this object the layout is args[0]=this (named), then name, null context and
        // source. That gives cArgs 4 and cNamedArgs 1; without it cArgs is 3 and args[3] stays
        // VT_EMPTY.
        if (r.thisObject) {
            args[at].vt = VT_DISPATCH;
            args[at].pdispVal = r.thisObject.get();
            r.thisObject->AddRef();
            ++at;
        }
        args[at].vt = VT_BSTR;
        args[at].bstrVal = SysAllocStringLen(eventName.data(), static_cast<UINT>(eventName.size()));
        args[at + 1].vt = VT_DISPATCH;
        args[at + 1].pdispVal = nullptr;
        args[at + 2].vt = VT_DISPATCH;
        args[at + 2].pdispVal = this;
        // Balances the VariantClear below, which releases every interface placed in args, this
        // object included.
        AddRef();
        DISPPARAMS params{args, named, at + 3, r.thisObject ? 1u : 0u};
        const HRESULT hr = r.handler->Invoke(DISPID_VALUE, IID_NULL, 0x400, DISPATCH_METHOD, &params, nullptr,
                                             nullptr, nullptr);
        if (FAILED(hr)) {
            failures.push_back(hr);
        }
        for (VARIANT& v : args) {
            VariantClear(&v);
        }
    }
    return failures;
}

// Sums registration counts rather than records, so a handler registered twice counts 2.
int TestObject::handlerRecords(const std::u16string& eventName) const {
    int n = 0;
    for (const HandlerRecord& r : m_handlers) {
        if (r.event == eventName) {
            n += r.count;
        }
    }
    return n;
}

// Looks the name up case-sensitively and goes through InvokeEx, so a host-side call is logged just
// like an engine call.
HRESULT TestObject::invokeMember(const std::u16string& name, VARIANT* result) {
    Member* m = findByName(name, true);
    if (!m) {
        return DISP_E_UNKNOWNNAME;
    }
    DISPPARAMS none{nullptr, nullptr, 0, 0};
    return InvokeEx(m->id, 0x400, DISPATCH_METHOD, &none, result, nullptr, nullptr);
}

// A name with no member yields a shared zero-initialised VARIANT, which is VT_EMPTY. The returned
// reference reflects later changes to the member.
const VARIANT& TestObject::value(const std::u16string& name) const {
    static VARIANT empty{};
    for (const auto& entry : m_members) {
        if (entry.second.name == name) {
            return entry.second.value;
        }
    }
    return empty;
}

HRESULT TestObject::GetTypeInfoCount(UINT* count) {
    *count = 1;
    return S_OK;
}

// Each object describes the two handler methods, and collections add four more; the caller
// receives the new type-info object, and any index but 0 gives DISP_E_BADINDEX.
HRESULT TestObject::GetTypeInfo(UINT index, LCID, ITypeInfo** typeInfo) {
    if (index != 0) {
        return DISP_E_BADINDEX;
    }
    std::vector<TestTypeInfo::Function> functions = {
        {kAddEventHandler, INVOKE_FUNC, 3},
        {kRemoveEventHandler, INVOKE_FUNC, 3},
    };
    if (m_collection) {
        functions.push_back({DISPID_VALUE, INVOKE_PROPERTYGET, 1});
        functions.push_back({kCount, INVOKE_PROPERTYGET, 0});
        functions.push_back({kFind, INVOKE_FUNC, 1});
        functions.push_back({DISPID_NEWENUM, INVOKE_PROPERTYGET, 0});
    }
    *typeInfo = new TestTypeInfo(std::move(functions));
    return S_OK;
}

// fdexNameEnsure creates an expando only when no member matches even ignoring case. With member
// "Foo", an ensure lookup of "foo" that is case-sensitive finds neither, creates nothing and
// fails. A deleted member is returned only under ensure.
HRESULT TestObject::GetDispID(BSTR name, DWORD grfdex, DISPID* id) {
    const std::u16string text = bstrText(name);
    m_log.push_back("GetDispID " + tvp::toUtf8(text) + " " + std::to_string(grfdex));
    *id = DISPID_UNKNOWN;
    Member* m = findByName(text, grfdex & fdexNameCaseSensitive);
    if (!m && (grfdex & fdexNameEnsure) && !findByName(text, false)) {
        m = &add(text, Kind::Expando, m_nextId);
    }
    if (!m || (m->deleted && !(grfdex & fdexNameEnsure))) {
        return DISP_E_UNKNOWNNAME;
    }
    *id = m->id;
    return S_OK;
}

// A null params is treated as no arguments, so call can always read the counts.
HRESULT TestObject::InvokeEx(DISPID id, LCID, WORD flags, DISPPARAMS* params, VARIANT* result,
                             EXCEPINFO* excepInfo, IServiceProvider*) {
    DISPPARAMS none{nullptr, nullptr, 0, 0};
    if (!params) {
        params = &none;
    }
    m_log.push_back(invokeEntry(id, flags, params));
    Member* m = find(id);
    if (!m) {
        return DISP_E_MEMBERNOTFOUND;
    }
    // Holds a reference for the whole call, so the object survives even if a member body drops the
    // last other reference to it.
    ComPtr<IDispatchEx> keepAlive(this);
    return call(*m, flags, params, result, excepInfo);
}

// A string is matched against element names; anything else is converted to a 1-based VT_I4 index.
// With 3 elements, 2.0 becomes 2 and picks the second, while 0 or 4 finds nothing. Then Find
// returns VT_NULL with S_FALSE, and item returns DISP_E_MEMBERNOTFOUND.
HRESULT TestObject::collectionItem(const VARIANT* arg, bool find, VARIANT* result) {
    if (!arg) {
        return DISP_E_PARAMNOTFOUND;
    }
    TestObject* found = nullptr;
    if (arg->vt == VT_BSTR) {
        const std::u16string name = bstrText(arg->bstrVal);
        for (auto& e : m_elements) {
            if (e.first == name) {
                found = e.second.get();
                break;
            }
        }
    } else {
        VARIANT index;
        VariantInit(&index);
        const HRESULT hr =
            arg->vt == VT_I4 ? VariantCopy(&index, arg) : VariantChangeType(&index, arg, 0, VT_I4);
        if (FAILED(hr)) {
            return hr;
        }
        if (index.lVal >= 1 && static_cast<size_t>(index.lVal) <= m_elements.size()) {
            found = m_elements[static_cast<size_t>(index.lVal - 1)].second.get();
        }
    }
    if (!found) {
        if (find && result) {
            result->vt = VT_NULL;
        }
        return find ? S_FALSE : DISP_E_MEMBERNOTFOUND;
    }
    if (result) {
        result->vt = VT_DISPATCH;
        result->pdispVal = found;
        found->AddRef();
    }
    return S_OK;
}

HRESULT TestObject::call(Member& m, WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO* excepInfo) {
    const UINT positionalCount = params->cArgs - params->cNamedArgs;
    switch (m.kind) {
    // Typed properties answer only gets: item goes to collectionItem, count returns the element
    // count, and _newEnum returns an enumerator over the current elements; a null result gives
    // E_INVALIDARG.
    case Kind::TypedProperty:
        if (m.deleted) {
            return DISP_E_MEMBERNOTFOUND;
        }
        if (!(flags & DISPATCH_PROPERTYGET)) {
            return DISP_E_MEMBERNOTFOUND;
        }
        if (m.id == DISPID_VALUE) {
            return collectionItem(positional(params, 0), false, result);
        }
        if (m.id == kCount && result) {
            result->vt = VT_I4;
            result->lVal = static_cast<LONG>(m_elements.size());
            return S_OK;
        }
        if (m.id == DISPID_NEWENUM && result) {
            std::vector<ComPtr<TestObject>> items;
            for (auto& e : m_elements) {
                items.push_back(e.second);
            }
            result->vt = VT_UNKNOWN;
            result->punkVal = new TestEnum(std::move(items));
            return S_OK;
        }
        return E_INVALIDARG;
    case Kind::TypedMethod:
        // Typed methods answer only method calls. Besides Find, the handler methods fall through
        // to the Method case below, whose property-get branch they therefore never reach.
        if (!(flags & DISPATCH_METHOD)) {
            return DISP_E_MEMBERNOTFOUND;
        }
        if (m.id == kFind) {
            return collectionItem(positional(params, 0), true, result);
        }
        [[fallthrough]];
    case Kind::Method: {
        if (m.deleted) {
            return DISP_E_MEMBERNOTFOUND;
        }
        // A pure property get yields a new AnonDispatch bound to this member, so the method can be
        // read as a value and called later. When METHOD and PROPERTYGET are both set, the body
        // runs instead.
        if ((flags & DISPATCH_PROPERTYGET) && !(flags & DISPATCH_METHOD)) {
            if (!result || positionalCount != 0) {
                return E_INVALIDARG;
            }
            result->vt = VT_DISPATCH;
            result->pdispVal = new AnonDispatch(this, m.id);
            return S_OK;
        }
        if (!(flags & DISPATCH_METHOD)) {
            return E_FAIL;
        }
        // Arguments reach the body in script order as pointers into params, valid only for the
        // duration of the call.
        MethodArgs args;
        for (UINT k = 0; k < positionalCount; ++k) {
            args.push_back(positional(params, k));
        }
        // Lets every body write a result even when the caller asked for none; whatever it wrote is
        // freed here.
        VARIANT scratch;
        VariantInit(&scratch);
        const HRESULT hr = m.body(args, result ? result : &scratch, excepInfo);
        VariantClear(&scratch);
        return hr;
    }
    case Kind::Property:
        if (m.deleted) {
            return DISP_E_MEMBERNOTFOUND;
        }
        // A put is checked before a get, so when both flags are set the value is stored and
        // nothing is read.
        if (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) {
            const VARIANT* v = propertyValue(params);
            if (!v) {
                return DISP_E_PARAMNOTOPTIONAL;
            }
            return VariantCopy(&m.value, v);
        }
        if (flags & DISPATCH_PROPERTYGET) {
            if (!result || positionalCount != 0) {
                return E_INVALIDARG;
            }
            return VariantCopy(result, &m.value);
        }
        return E_FAIL;
    case Kind::Child:
        // Calling a child forwards to its default member, so the child object itself is invoked.
        if (flags & DISPATCH_METHOD) {
            return m.child ? m.child->Invoke(DISPID_VALUE, IID_NULL, 0x400, flags, params, result, excepInfo,
                                             nullptr)
                           : DISP_E_MEMBERNOTFOUND;
        }
        if (!(flags & DISPATCH_PROPERTYGET)) {
            return E_FAIL;
        }
        if (!result || positionalCount != 0) {
            return E_INVALIDARG;
        }
        result->vt = VT_DISPATCH;
        result->pdispVal = m.child.get();
        m.child->AddRef();
        return S_OK;
    case Kind::Expando: {
        HRESULT hr = E_FAIL;
        // A put also revives a deleted expando. If only a put was requested, its VariantCopy
        // result is what gets returned.
        if (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) {
            const VARIANT* v = propertyValue(params);
            if (!v) {
                return DISP_E_PARAMNOTOPTIONAL;
            }
            hr = VariantCopy(&m.value, v);
            m.deleted = false;
        }
        if (m.deleted) {
            return DISP_E_MEMBERNOTFOUND;
        }
        if (flags & DISPATCH_PROPERTYGET) {
            if (!result || positionalCount != 0) {
                return E_INVALIDARG;
            }
            return VariantCopy(result, &m.value);
        }
        // Calling an expando calls the function stored in it. The object itself is passed as this
        // unless the caller already supplied a DISPID_THIS argument.
        if (flags & DISPATCH_METHOD) {
            if (m.value.vt != VT_DISPATCH || !m.value.pdispVal) {
                return E_NOTIMPL;
            }
            bool hasThis = false;
            for (UINT i = 0; i < params->cNamedArgs; ++i) {
                hasThis = hasThis || params->rgdispidNamedArgs[i] == DISPID_THIS;
            }
            if (hasThis) {
                return m.value.pdispVal->Invoke(DISPID_VALUE, IID_NULL, 0x400, flags, params, result,
                                                excepInfo, nullptr);
            }
            // The new this goes at rgvarg[0] and named[0], and every old argument moves up one.
            // Named arguments still come first and positional order is unchanged: two positional
            // arguments become cArgs 3, cNamedArgs 1, rgvarg [this, old0, old1]. The copies share
            // the caller's data without extra references and are never cleared.
            std::vector<VARIANT> args(params->cArgs + 1);
            std::vector<DISPID> named(params->cNamedArgs + 1);
            args[0].vt = VT_DISPATCH;
            args[0].pdispVal = this;
            named[0] = DISPID_THIS;
            for (UINT i = 0; i < params->cArgs; ++i) {
                args[i + 1] = params->rgvarg[i];
            }
            for (UINT i = 0; i < params->cNamedArgs; ++i) {
                named[i + 1] = params->rgdispidNamedArgs[i];
            }
            DISPPARAMS withThis{args.data(), named.data(), params->cArgs + 1, params->cNamedArgs + 1};
            return m.value.pdispVal->Invoke(DISPID_VALUE, IID_NULL, 0x400, flags, &withThis, result,
                                            excepInfo, nullptr);
        }
        return hr;
    }
    case Kind::Event:
        return E_FAIL;
    }
    return E_FAIL;
}

// Deletion only marks the entry, keeping its name and id; an unknown name still gives S_OK.
// Deleted entries are hidden from property queries, names and enumeration.
HRESULT TestObject::DeleteMemberByName(BSTR name, DWORD grfdex) {
    if (Member* m = findByName(bstrText(name), grfdex & fdexNameCaseSensitive)) {
        m->deleted = true;
    }
    return S_OK;
}

HRESULT TestObject::DeleteMemberByDispID(DISPID id) {
    if (Member* m = find(id)) {
        m->deleted = true;
    }
    return S_OK;
}

// Logged, then reported as the kind's flags masked to the bits the caller asked for.
HRESULT TestObject::GetMemberProperties(DISPID id, DWORD fetch, DWORD* flags) {
    m_log.push_back("GetMemberProperties " + std::to_string(id));
    Member* m = find(id);
    if (!m || m->deleted) {
        return DISP_E_UNKNOWNNAME;
    }
    *flags = flagsOf(*m) & fetch;
    return S_OK;
}

HRESULT TestObject::GetMemberName(DISPID id, BSTR* name) {
    Member* m = find(id);
    if (!m || m->deleted) {
        return DISP_E_UNKNOWNNAME;
    }
    *name = SysAllocStringLen(m->name.data(), static_cast<UINT>(m->name.size()));
    return S_OK;
}

// Walks m_members in its iteration order from just after id. fdexEnumAll lists every live member,
// any other request only those whose flags pass the bit test. An unknown id returns S_FALSE with
// next set to DISPID_STARTENUM.
HRESULT TestObject::GetNextDispID(DWORD grfdex, DISPID id, DISPID* next) {
    *next = DISPID_STARTENUM;
    auto it = m_members.begin();
    if (id != DISPID_STARTENUM) {
        it = m_members.find(id);
        if (it == m_members.end()) {
            return S_FALSE;
        }
        ++it;
    }
    for (; it != m_members.end(); ++it) {
        const DWORD f = flagsOf(it->second);
        if (!it->second.deleted && (grfdex == fdexEnumAll || ((f & 0x15) && (f & 0x200)))) {
            *next = it->first;
            return S_OK;
        }
    }
    return S_FALSE;
}

ComPtr<PlainObject> PlainObject::create() {
    ComPtr<PlainObject> p;
    p.attach(new PlainObject());
    return p;
}

// Answers only IUnknown and IDispatch; any other interface, IDispatchEx included, gets
// E_NOINTERFACE.
HRESULT PlainObject::QueryInterface(REFIID riid, void** object) {
    if (riid == IID_IUnknown || riid == IID_IDispatch) {
        *object = this;
        AddRef();
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

ULONG PlainObject::AddRef() {
    return ++m_refs;
}

// Deletes the object once its own count reaches zero.
ULONG PlainObject::Release() {
    const ULONG r = --m_refs;
    if (r == 0) {
        delete this;
    }
    return r;
}

HRESULT PlainObject::GetTypeInfoCount(UINT* count) {
    *count = 0;
    return S_OK;
}

HRESULT PlainObject::GetTypeInfo(UINT, LCID, ITypeInfo**) {
    return DISP_E_BADINDEX;
}

// Only the first name is looked up, with an exact, case-sensitive match: "value" maps to 1 and
// "twice" to 2. Zero names is treated as an empty, unknown name.
HRESULT PlainObject::GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) {
    const std::u16string name = count ? names[0] : u"";
    if (name == u"value") {
        ids[0] = 1;
    } else if (name == u"twice") {
        ids[0] = 2;
    } else {
        ids[0] = DISPID_UNKNOWN;
        return DISP_E_UNKNOWNNAME;
    }
    return S_OK;
}

// Id 1 is a VT_I4 property whose put rejects any other type. Id 2 is a method that doubles a
// VT_I4, so twice(21) gives 42. A get of DISPID_VALUE returns the string "plain".
HRESULT PlainObject::Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result,
                            EXCEPINFO*, UINT*) {
    if (id == 1) {
        if (flags & DISPATCH_PROPERTYPUT) {
            const VARIANT* v = propertyValue(params);
            if (!v || v->vt != VT_I4) {
                return DISP_E_TYPEMISMATCH;
            }
            value = v->lVal;
            return S_OK;
        }
        result->vt = VT_I4;
        result->lVal = value;
        return S_OK;
    }
    if (id == 2) {
        if (!(flags & DISPATCH_METHOD)) {
            return DISP_E_MEMBERNOTFOUND;
        }
        const VARIANT* a = positional(params, 0);
        if (!a || a->vt != VT_I4) {
            return DISP_E_TYPEMISMATCH;
        }
        result->vt = VT_I4;
        result->lVal = a->lVal * 2;
        return S_OK;
    }
    if (id == DISPID_VALUE && (flags & DISPATCH_PROPERTYGET) && result) {
        result->vt = VT_BSTR;
        result->bstrVal = SysAllocString(u"plain");
        return S_OK;
    }
    return DISP_E_MEMBERNOTFOUND;
}

} // namespace jstest
