/*
 * Hosts one JScript engine for a test and turns its script-side checks into gtest failures. The
 * constructor creates the engine, attaches the ScriptSite, registers the "T" object whose check
 * method counts calls and collects failure messages, and parses the expect() prelude. Tests then
 * add items, parse code and start the engine, or call runChecks to do it all. Afterwards runChecks
 * reports the site's script errors and the collected messages. close, which the destructor also
 * calls, closes the engine and drops the parser and engine.
 */
#include "ScriptFixture.h"

#include <objbase.h>
#include <tvp/text.h>

namespace jstest {

namespace {

// expect(actual).toBe(expected) and friends, reported to the host object T.
const char16_t* const kPrelude = uR"(
function show(v) { return typeof v === 'string' ? '"' + v + '"' : String(v); }
function expect(actual) {
    return {
        toBe: function (expected) {
            T.check(actual === expected, 'expected ' + show(expected) + ', got ' + show(actual));
        },
        toThrow: function (description) {
            var thrown = null;
            try { actual(); } catch (e) { thrown = e; }
            T.check(thrown !== null && thrown.description === description,
                    'expected to throw ' + show(description) + ', got ' + (thrown ? show(thrown.description) : 'nothing'));
        }
    };
}
)";

} // namespace

// Converts UTF-16 to UTF-8 so script text and messages can be streamed into gtest output.
std::string narrow(const std::u16string& s) {
    return tvp::toUtf8(s);
}

ScriptFixture::ScriptFixture() {
    CLSID clsid;
    EXPECT_EQ(CLSIDFromProgID(u"JScript", &clsid), S_OK);
    EXPECT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IActiveScript, engine.putVoid()),
              S_OK);
    // EXPECT_EQ does not stop the test, so without this return a failed creation would go on to
    // dereference a null engine; parser, site and tester then stay null.
    if (!engine) {
        return;
    }
    EXPECT_EQ(engine.as(parser), S_OK);
    site = ScriptSite::create();
    EXPECT_EQ(engine->SetScriptSite(site.get()), S_OK);
    EXPECT_EQ(parser->InitNew(), S_OK);
    tester = TestObject::create(u"T");
    // Counts every call and passes only a real boolean true in the first argument, so T.check(1)
    // fails because it arrives as VT_I4. T.check(1 === 2, 'expected 2, got 1') records the message
    // "expected 2, got 1", and a missing or non-string message records "check failed".
    tester->addMethod(u"check", [this](const MethodArgs& args, VARIANT*, EXCEPINFO*) -> HRESULT {
        ++checks;
        const bool ok = !args.empty() && args[0]->vt == VT_BOOL && args[0]->boolVal != VARIANT_FALSE;
        if (!ok) {
            failures.push_back(args.size() > 1 && args[1]->vt == VT_BSTR ? narrow(bstrText(args[1]->bstrVal))
                                                                         : "check failed");
        }
        return S_OK;
    });
    // The site records the object before the engine is told the name, so it holds the object by
    // the time the engine looks the item up.
    EXPECT_EQ(addItem(u"T", static_cast<IDispatchEx*>(tester.get())), S_OK);
    EXPECT_EQ(parse(kPrelude, 1000), S_OK);
}

ScriptFixture::~ScriptFixture() {
    close();
}

void ScriptFixture::close() {
    if (engine) {
        engine->Close();
    }
    // Both pointers end up null, so a second close, such as the one the destructor makes after a
    // test's explicit close, skips engine->Close.
    parser = nullptr;
    engine = nullptr;
}

HRESULT ScriptFixture::addItem(const std::u16string& name, IUnknown* object) {
    site->addItem(name, object);
    return engine->AddNamedItem(name.c_str(), SCRIPTITEM_ISVISIBLE | SCRIPTITEM_ISSOURCE);
}

HRESULT ScriptFixture::parse(const std::u16string& code, ULONG startLine, ULONG_PTR cookie) {
    // Zero-initialised, so the SysFreeString calls below get null for any field the engine leaves
    // unfilled.
    EXCEPINFO info{};
    const HRESULT hr = parser->ParseScriptText(code.c_str(), u"T", nullptr, nullptr, cookie, startLine,
                                               SCRIPTTEXT_HOSTMANAGESSOURCE, nullptr, &info);
    SysFreeString(info.bstrSource);
    SysFreeString(info.bstrDescription);
    SysFreeString(info.bstrHelpFile);
    return hr;
}

HRESULT ScriptFixture::start() {
    return engine->SetScriptState(SCRIPTSTATE_STARTED);
}

HRESULT ScriptFixture::call(const std::u16string& name, VARIANT* result) {
    ComPtr<IDispatch> dispatch;
    // Code is parsed in the context of item "T", so its functions are looked up in the dispatch of
    // that same item.
    HRESULT hr = engine->GetScriptDispatch(u"T", dispatch.put());
    if (FAILED(hr)) {
        return hr;
    }
    // GetIDsOfNames takes non-const name pointers, so the name is copied into a writable buffer
    // first.
    std::u16string copy = name;
    LPOLESTR names[1] = {copy.data()};
    DISPID id = DISPID_UNKNOWN;
    hr = dispatch->GetIDsOfNames(IID_NULL, names, 1, 0x400, &id);
    if (FAILED(hr)) {
        return hr;
    }
    DISPPARAMS none{nullptr, nullptr, 0, 0};
    return dispatch->Invoke(id, IID_NULL, 0x400, DISPATCH_METHOD, &none, result, nullptr, nullptr);
}

void ScriptFixture::runChecks(const std::u16string& code) {
    EXPECT_EQ(parse(code, 1), S_OK);
    EXPECT_EQ(start(), S_OK);
    for (const ReportedError& e : site->errors) {
        ADD_FAILURE() << "script error at line " << e.line << ": " << narrow(e.description) << " ["
                      << narrow(e.lineText) << "]";
    }
    for (const std::string& f : failures) {
        ADD_FAILURE() << f;
    }
    // A script that never reached an expect() fails here, even if it raised no error.
    EXPECT_GT(checks, 0) << "the script checked nothing";
}

} // namespace jstest
