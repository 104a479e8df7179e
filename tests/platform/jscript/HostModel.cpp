/*
 * Builds the object model that the JScript tests script against. One helper makes two identical
 * widgets, which go into a collection that is a child of a view object, next to a plain object.
 * The constructor registers the view, the first widget, the collection and the plain object with
 * the fixture's engine under the names the scripts use, and it gives the first widget fireClick.
 * The destructor retires the four TestObject members.
 */
#include "HostModel.h"

#include <tvp/text.h>

namespace jstest {

namespace {

// A widget's value is its number, its label is its name and isEnabled starts true; for example,
// makeWidget(u"w2", 2) gives value 2 and label 'w2'.
ComPtr<TestObject> makeWidget(const std::u16string& name, LONG value) {
    ComPtr<TestObject> w = TestObject::create(name);
    w->addProperty(u"value", makeI4(value));
    VARIANT label = makeBstr(name.c_str());
    w->addProperty(u"label", label);
    VariantClear(&label);
    VARIANT enabled;
    VariantInit(&enabled);
    enabled.vt = VT_BOOL;
    enabled.boolVal = VARIANT_TRUE;
    w->addProperty(u"isEnabled", enabled);
    w->addMethod(u"add", [](const MethodArgs& args, VARIANT* result, EXCEPINFO*) -> HRESULT {
        if (args.size() != 2) {
            return DISP_E_BADPARAMCOUNT;
        }
        VARIANT a, b;
        VariantInit(&a);
        VariantInit(&b);
        // Both arguments are coerced to doubles, so add(2, 3) yields 5.0 and script sees 5; an
        // argument that cannot be coerced gives DISP_E_TYPEMISMATCH.
        if (FAILED(VariantChangeType(&a, args[0], 0, VT_R8)) ||
            FAILED(VariantChangeType(&b, args[1], 0, VT_R8))) {
            return DISP_E_TYPEMISMATCH;
        }
        result->vt = VT_R8;
        result->dblVal = a.dblVal + b.dblVal;
        return S_OK;
    });
    w->addMethod(u"fail", [](const MethodArgs&, VARIANT*, EXCEPINFO* info) -> HRESULT {
        if (info) {
            // The description reaches the caller only when an EXCEPINFO is supplied; the error
            // tests expect it as 'Invalid Type'.
            info->bstrDescription = SysAllocString(u"Invalid Type");
        }
        return DISP_E_EXCEPTION;
    });
    w->addMethod(u"failWith", [](const MethodArgs& args, VARIANT*, EXCEPINFO*) -> HRESULT {
        // The first argument's lVal is returned unchanged as the HRESULT, so failWith(-2147024809)
        // returns E_INVALIDARG.
        return args.empty() ? E_INVALIDARG : static_cast<HRESULT>(args[0]->lVal);
    });
    // Describes the type of its argument as it arrived: "vt:value".
    w->addMethod(u"typeOf", [](const MethodArgs& args, VARIANT* result, EXCEPINFO*) -> HRESULT {
        if (args.size() != 1) {
            return DISP_E_BADPARAMCOUNT;
        }
        std::u16string text = tvp::toU16(args[0]->vt);
        result->vt = VT_BSTR;
        result->bstrVal = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
        return S_OK;
    });
    w->addMethod(u"echo", [](const MethodArgs& args, VARIANT* result, EXCEPINFO*) -> HRESULT {
        // With no argument the call succeeds and leaves result untouched; otherwise the first
        // argument is copied out, so a script function comes back as the same dispatch pointer.
        return args.empty() ? S_OK : VariantCopy(result, args[0]);
    });
    // Calls back into script: callBack(f, x) = f(x), failures passed on to the caller.
    w->addMethod(u"callBack", [](const MethodArgs& args, VARIANT* result, EXCEPINFO* info) -> HRESULT {
        if (args.empty() || args[0]->vt != VT_DISPATCH || !args[0]->pdispVal) {
            return E_INVALIDARG;
        }
        VARIANT arg;
        VariantInit(&arg);
        if (args.size() > 1) {
            VariantCopy(&arg, args[1]);
        }
        // The optional second script argument becomes the single positional argument with no named
        // ones; result and info go straight to the callee, so its value and error details reach
        // the caller.
        DISPPARAMS params{&arg, nullptr, args.size() > 1 ? 1u : 0u, 0};
        const HRESULT hr = args[0]->pdispVal->Invoke(DISPID_VALUE, IID_NULL, 0x400, DISPATCH_METHOD, &params,
                                                     result, info, nullptr);
        VariantClear(&arg);
        return hr;
    });
    w->addEvent(u"onClick");
    return w;
}

} // namespace

HostModel::HostModel(ScriptFixture& f) {
    view = TestObject::create(u"DocProp");
    controls = TestObject::create(u"controls");
    controls->makeCollection();
    w1 = makeWidget(u"w1", 1);
    w2 = makeWidget(u"w2", 2);
    controls->addElement(u"w1", w1.get());
    controls->addElement(u"w2", w2.get());
    view->addChild(u"controls", controls.get());
    // fireClick raises onClick on w1 and returns how many handlers failed as an I4, so 0 means
    // every handler ran without error.
    TestObject* self = w1.get();
    w1->addMethod(u"fireClick", [self](const MethodArgs&, VARIANT* result, EXCEPINFO*) -> HRESULT {
        const auto failures = self->fire(u"onClick");
        result->vt = VT_I4;
        result->lVal = static_cast<LONG>(failures.size());
        return S_OK;
    });
    plain = PlainObject::create();
    // Three objects are registered through IDispatchEx and the plain object only as IDispatch, so
    // P exercises the path without IDispatchEx.
    EXPECT_EQ(f.addItem(u"DocProp", static_cast<IDispatchEx*>(view.get())), S_OK);
    EXPECT_EQ(f.addItem(u"W", static_cast<IDispatchEx*>(w1.get())), S_OK);
    EXPECT_EQ(f.addItem(u"C", static_cast<IDispatchEx*>(controls.get())), S_OK);
    EXPECT_EQ(f.addItem(u"P", static_cast<IDispatch*>(plain.get())), S_OK);
}

HostModel::~HostModel() {
    for (TestObject* o : {view.get(), controls.get(), w1.get(), w2.get()}) {
        o->retire();
    }
}

} // namespace jstest
