/*
 * Installs JScript-style builtins into a Duktape context. Duktape.errCreate and errThrow are
 * hooked so engine errors carry a JScript error number and message, and a thrown value that is not
 * an error records the script line that threw it. Error.prototype gains a description accessor
 * that aliases message. An Enumerator constructor wraps the IEnumVARIANT of a host collection; its
 * EnumeratorState lives on the C++ heap behind a hidden property and is freed by the object's
 * finalizer. ActiveXObject always raises an error, and classify() is shared by errCreate and
 * engineErrorNumber.
 */
#include "JScriptBuiltins.h"

#include "Cesu8.h"
#include "ErrorTexts.h"
#include "HostObject.h"
#include "ScriptRuntime.h"
#include "VariantBridge.h"

#include <oleauto.h>

#include <cstring>
#include <memory>
#include <string>

namespace tvp::js {

namespace {

// The leading 0xFF byte makes this a Duktape hidden symbol, so script can neither see nor
// enumerate the property that holds the state pointer.
constexpr const char* kEnumeratorState = "\xFF"
                                         "tvEnum";
// How far errThrow looks up the call stack for the script frame that threw.
constexpr duk_int_t kMaxThrowFrames = 8;

// An Enumerator with no collection never fetches, so it keeps items null and atEnd true; every
// method then treats it as an empty sequence.
struct EnumeratorState {
    ComPtr<IEnumVARIANT> items;
    VARIANT current;
    bool atEnd{true};

    // VariantInit makes the first VariantClear in fetch() or the destructor valid before any item
    // was fetched.
    EnumeratorState() { VariantInit(&current); }
    ~EnumeratorState() { VariantClear(&current); }

    // Drops the previous item first and asks for one element; any answer other than S_OK with one
    // item (S_FALSE at the end, or a failure) leaves atEnd set and clears whatever Next may have
    // written.
    void fetch() {
        VariantClear(&current);
        atEnd = true;
        if (!items) {
            return;
        }
        ULONG fetched = 0;
        if (items->Next(1, &current, &fetched) == S_OK && fetched == 1) {
            atEnd = false;
        } else {
            VariantClear(&current);
        }
    }
};

// A `this` that is not an Enumerator, or one whose finalizer already nulled the pointer, gives
// null here and raises an error instead of being dereferenced.
EnumeratorState* enumeratorOf(duk_context* ctx) {
    duk_push_this(ctx);
    duk_get_prop_string(ctx, -1, kEnumeratorState);
    auto* state = static_cast<EnumeratorState*>(duk_get_pointer(ctx, -1));
    duk_pop_2(ctx);
    if (!state) {
        ScriptRuntime::of(ctx).throwError(errnum::kObjectExpected, u"Enumerator object expected");
    }
    return state;
}

// rfind starting at position 0 can only match at index 0, so this is a prefix test.
bool startsWith(const std::string& s, const char* prefix) {
    return s.rfind(prefix, 0) == 0;
}

bool contains(const std::string& s, const char* part) {
    return s.find(part) != std::string::npos;
}

// "... (line 12)" -> "..."
std::string withoutLineSuffix(const std::string& message) {
    const size_t at = message.rfind(" (line ");
    if (at != std::string::npos && !message.empty() && message.back() == ')') {
        return message.substr(0, at);
    }
    return message;
}

// Text between the first pair of quotes Duktape puts around a name ("identifier 'x' undefined").
std::string quotedName(const std::string& message) {
    // "identifier 'x' undefined" gives "x"; a message without a closing quote gives an empty
    // string.
    const size_t open = message.find('\'');
    const size_t close = open == std::string::npos ? open : message.find('\'', open + 1);
    if (close == std::string::npos) {
        return std::string();
    }
    return message.substr(open + 1, close - open - 1);
}

// A number of 0 means the error has no JScript mapping.
struct EngineError {
    HRESULT number;
    std::string message;
};

// Tests run in order: within TypeError, "not callable (property" must come before the plain "not
// callable" test because it contains that text. For example, "undefined not callable (property 'f'
// of [object Object])" maps to kNoSuchMember.
EngineError classify(const std::string& name, const std::string& message) {
    // Duktape raises a plain Error when an allocation fails, and the preallocated "double error"
    // when even the error object could not be made.
    if (message == "alloc failed" || message == "error in error handling") {
        return {errnum::kOutOfMemory, "Out of memory"};
    }
    if (name == "ReferenceError") {
        if (startsWith(message, "identifier ") && contains(message, " undefined")) {
            return {errnum::kUndefined, "'" + quotedName(message) + "' is undefined"};
        }
        return {errnum::kUndefined, message};
    }
    if (name == "TypeError") {
        if (contains(message, "not callable (property")) {
            return {errnum::kNoSuchMember, "Object doesn't support this property or method"};
        }
        if (contains(message, "not callable")) {
            return {errnum::kFunctionExpected, "Function expected"};
        }
        if (contains(message, "not constructable")) {
            return {errnum::kNoAction, "Object doesn't support this action"};
        }
        if (startsWith(message, "cannot read property") || message == "invalid base value") {
            return {errnum::kObjectExpected, "Unable to get property of undefined or null reference"};
        }
        if (startsWith(message, "cannot write property")) {
            return {errnum::kObjectExpected, "Unable to set property of undefined or null reference"};
        }
        return {errnum::kObjectExpected, message};
    }
    if (name == "RangeError") {
        if (contains(message, "callstack limit") || contains(message, "stack depth limit") ||
            contains(message, "recursion limit")) {
            return {errnum::kOutOfStack, "Out of stack space"};
        }
        if (message == "execution timeout") {
            return {errnum::kStopped, "Script execution was stopped"};
        }
        return {errnum::kInvalidCall, message};
    }
    if (name == "SyntaxError") {
        return {errnum::kSyntax, withoutLineSuffix(message)};
    }
    if (name == "URIError" || name == "EvalError") {
        return {errnum::kInvalidCall, message};
    }
    // A plain Error or a script-defined error name keeps its message and gets number 0.
    return {0, message};
}

} // namespace

// message is in-out: it is replaced by the mapped text, for example "'x' is undefined".
HRESULT JScriptBuiltins::engineErrorNumber(const std::string& name, std::string* message) {
    EngineError error = classify(name, *message);
    *message = std::move(error.message);
    return error.number;
}

void JScriptBuiltins::install(duk_context* ctx) {
    // Duktape.errCreate / errThrow.
    duk_get_global_string(ctx, "Duktape");
    duk_push_c_function(ctx, &JScriptBuiltins::errCreate, 1);
    duk_put_prop_string(ctx, -2, "errCreate");
    duk_push_c_function(ctx, &JScriptBuiltins::errThrow, 1);
    duk_put_prop_string(ctx, -2, "errThrow");
    duk_pop(ctx);

    // Error.prototype.description.
    duk_get_global_string(ctx, "Error");
    duk_get_prop_string(ctx, -1, "prototype");
    duk_push_string(ctx, "description");
    duk_push_c_function(ctx, &JScriptBuiltins::descriptionGet, 0);
    duk_push_c_function(ctx, &JScriptBuiltins::descriptionSet, 1);
    // Defined on the prototype so every error object, engine-made ones included, reads and writes
    // message through description; configurable, so script may redefine it.
    duk_def_prop(ctx, -4, DUK_DEFPROP_HAVE_GETTER | DUK_DEFPROP_HAVE_SETTER | DUK_DEFPROP_SET_CONFIGURABLE);
    duk_pop_2(ctx);

    // Enumerator.
    static const duk_function_list_entry enumeratorMethods[] = {
        {"atEnd", &JScriptBuiltins::enumeratorAtEnd, 0},
        {"item", &JScriptBuiltins::enumeratorItem, 0},
        {"moveNext", &JScriptBuiltins::enumeratorMoveNext, 0},
        {"moveFirst", &JScriptBuiltins::enumeratorMoveFirst, 0},
        {nullptr, nullptr, 0},
    };
    // DUK_VARARGS lets the call-without-new path pass on exactly the arguments it received.
    duk_push_c_function(ctx, &JScriptBuiltins::enumeratorConstruct, DUK_VARARGS);
    duk_push_object(ctx);
    duk_put_function_list(ctx, -1, enumeratorMethods);
    duk_put_prop_string(ctx, -2, "prototype");
    duk_put_global_string(ctx, "Enumerator");

    duk_push_c_function(ctx, &JScriptBuiltins::activeXObject, DUK_VARARGS);
    duk_put_global_string(ctx, "ActiveXObject");
}

// Errors that already carry a number are returned untouched, and so are values that are not
// errors. Number 0 is still stored, so a later pass sees the error as handled. The message is
// replaced only when classify changed it: ReferenceError "identifier 'x' undefined" becomes
// kUndefined with "'x' is undefined".
duk_ret_t JScriptBuiltins::errCreate(duk_context* ctx) {
    // [error]; the value returned replaces the error.
    if (!duk_is_error(ctx, 0) || duk_has_prop_string(ctx, 0, "number")) {
        return 1;
    }
    duk_get_prop_string(ctx, 0, "name");
    const std::string name = duk_is_string(ctx, -1) ? duk_get_string(ctx, -1) : "";
    duk_get_prop_string(ctx, 0, "message");
    const std::string message = duk_is_string(ctx, -1) ? duk_get_string(ctx, -1) : "";
    duk_pop_2(ctx);
    const EngineError error = classify(name, message);
    duk_push_number(ctx, error.number);
    duk_put_prop_string(ctx, 0, "number");
    if (error.message != message) {
        duk_push_lstring(ctx, error.message.data(), error.message.size());
        duk_put_prop_string(ctx, 0, "message");
    }
    duk_dup(ctx, 0);
    return 1;
}

// Walks levels -2 down to -8, seven frames. It stops when the engine has no entry at a level, or
// at the first frame whose function fileName starts with "block#", whose lineNumber is recorded.
duk_ret_t JScriptBuiltins::errThrow(duk_context* ctx) {
    // Error objects carry their position; for any other thrown value remember where the throw was,
    // so that "Exception thrown and not caught" can still name its line. Entry -1 is this function,
    // -2 the code that threw.
    // Errors raised inside the engine itself (an allocation that failed) name Duktape's own source
    // instead; for those too the nearest script frame is the position to report.
    for (duk_int_t level = -2; level >= -kMaxThrowFrames; --level) {
        duk_inspect_callstack_entry(ctx, level);
        if (!duk_is_object(ctx, -1)) {
            break;
        }
        duk_get_prop_string(ctx, -1, "function");
        duk_get_prop_string(ctx, -1, "fileName");
        const char* file = duk_get_string(ctx, -1);
        if (file && std::strncmp(file, "block#", 6) == 0) {
            duk_get_prop_string(ctx, -3, "lineNumber");
            ScriptRuntime::of(ctx).noteThrowPosition(file,
                                                     static_cast<long>(duk_get_number_default(ctx, -1, 0)));
            break;
        }
        // Each level pushed the entry, its function and the fileName; all three go before the next
        // level.
        duk_pop_3(ctx);
    }
    // Drops whatever a break left on the stack, so the thrown value at index 0 is returned
    // unchanged.
    duk_set_top(ctx, 1);
    return 1;
}

duk_ret_t JScriptBuiltins::descriptionGet(duk_context* ctx) {
    duk_push_this(ctx);
    duk_get_prop_string(ctx, -1, "message");
    return 1;
}

duk_ret_t JScriptBuiltins::descriptionSet(duk_context* ctx) {
    duk_push_this(ctx);
    duk_dup(ctx, 0);
    duk_put_prop_string(ctx, -2, "message");
    return 0;
}

duk_ret_t JScriptBuiltins::enumeratorConstruct(duk_context* ctx) {
    ScriptRuntime& rt = ScriptRuntime::of(ctx);
    const duk_idx_t count = duk_get_top(ctx);
    // Puts this function below the arguments at index 0 so duk_new builds the object with the same
    // count of arguments.
    if (!duk_is_constructor_call(ctx)) {
        // Enumerator(c) without new behaves as new Enumerator(c).
        duk_push_current_function(ctx);
        duk_insert(ctx, 0);
        duk_new(ctx, count);
        return 1;
    }
    auto state = std::make_unique<EnumeratorState>();
    // No argument, or undefined, gives an enumerator that is at its end from the start.
    if (count > 0 && !duk_is_undefined(ctx, 0)) {
        ScopedVariant collection;
        if (HostObject* host = HostObject::fromValue(ctx, 0)) {
            DISPPARAMS none{nullptr, nullptr, 0, 0};
            // An object without _newEnum is no collection; a failure of the collection's own
            // _newEnum is passed on as the host's error.
            DWORD flags = 0;
            // Only objects with IDispatchEx are probed for DISPID_NEWENUM; for the others the
            // invoke below is tried directly, and its failure raises the host's error.
            if (host->dispatchEx() &&
                FAILED(host->dispatchEx()->GetMemberProperties(DISPID_NEWENUM, grfdexPropCanAll, &flags))) {
                rt.throwError(errnum::kNotCollection, u"Object is not a collection");
            }
            host->invoke(rt, DISPID_NEWENUM, DISPATCH_METHOD | DISPATCH_PROPERTYGET, &none, collection.get());
        } else if (duk_is_object(ctx, 0) && duk_get_prop_string(ctx, 0, hidden::kUnknown)) {
            if (auto* unknown = static_cast<IUnknown*>(duk_get_pointer(ctx, -1))) {
                unknown->AddRef();
                collection.get()->vt = VT_UNKNOWN;
                collection.get()->punkVal = unknown;
            }
        }
        IUnknown* source = nullptr;
        // VT_DISPATCH is accepted because IDispatch derives from IUnknown, and punkVal reads the
        // same union member.
        if (collection.value().vt == VT_UNKNOWN || collection.value().vt == VT_DISPATCH) {
            source = collection.value().punkVal;
        }
        if (!source || FAILED(source->QueryInterface(IID_IEnumVARIANT, state->items.putVoid())) ||
            !state->items) {
            rt.throwError(errnum::kNotCollection, u"Object is not a collection");
        }
        // Fetching the first item now makes atEnd and item meaningful right after construction.
        state->fetch();
    }
    duk_push_this(ctx);
    duk_push_c_function(ctx, &JScriptBuiltins::enumeratorFinalize, 1);
    duk_set_finalizer(ctx, -2);
    duk_push_pointer(ctx, state.get());
    duk_put_prop_string(ctx, -2, kEnumeratorState);
    // Ownership moves to the script object only after the pointer is stored, since its finalizer
    // deletes it from then on.
    state.release();
    return 0;
}

duk_ret_t JScriptBuiltins::enumeratorFinalize(duk_context* ctx) {
    duk_get_prop_string(ctx, 0, kEnumeratorState);
    auto* state = static_cast<EnumeratorState*>(duk_get_pointer(ctx, -1));
    duk_pop(ctx);
    if (state) {
        // Nulling the pointer before the delete means a repeated finalizer run or a later method
        // call finds null and not freed memory.
        duk_push_pointer(ctx, nullptr);
        duk_put_prop_string(ctx, 0, kEnumeratorState);
        delete state;
    }
    return 0;
}

duk_ret_t JScriptBuiltins::enumeratorAtEnd(duk_context* ctx) {
    duk_push_boolean(ctx, enumeratorOf(ctx)->atEnd);
    return 1;
}

duk_ret_t JScriptBuiltins::enumeratorItem(duk_context* ctx) {
    EnumeratorState* state = enumeratorOf(ctx);
    if (state->atEnd) {
        // At the end, item returns undefined.
        return 0;
    }
    VariantBridge::push(ScriptRuntime::of(ctx), state->current);
    return 1;
}

duk_ret_t JScriptBuiltins::enumeratorMoveNext(duk_context* ctx) {
    EnumeratorState* state = enumeratorOf(ctx);
    // moveNext past the end does nothing, so repeated calls stay at the end.
    if (!state->atEnd) {
        state->fetch();
    }
    return 0;
}

duk_ret_t JScriptBuiltins::enumeratorMoveFirst(duk_context* ctx) {
    EnumeratorState* state = enumeratorOf(ctx);
    // The result of Reset is not checked; the following fetch decides whether there is a first
    // item.
    if (state->items) {
        state->items->Reset();
        state->fetch();
    }
    return 0;
}

duk_ret_t JScriptBuiltins::activeXObject(duk_context* ctx) {
    // Creating an object by name is never offered, so every call raises kCantCreateObject.
    ScriptRuntime::of(ctx).throwError(errnum::kCantCreateObject, u"Automation server can't create object");
}

} // namespace tvp::js
