// The JScript built-ins that Duktape lacks.
#pragma once

#include <duktape/duktape.h>
#include <winerror.h>

#include <string>

namespace tvp::js {

// Installs, on a fresh heap:
//   Enumerator(collection)  over the collection's _newEnum (DISPID_NEWENUM, read with
//                           DISPATCH_METHOD | DISPATCH_PROPERTYGET) as IEnumVARIANT: atEnd(), item(),
//                           moveNext(), moveFirst(). No argument gives an enumerator that is at its end;
//                           anything that is not a collection throws "Object is not a collection".
//   ActiveXObject(...)      throws "Automation server can't create object": this engine creates no
//                           automation servers for scripts.
//   Error.prototype.description  the error's message, readable and writable.
//   Error numbers           every error the engine raises gets a `number` (see ErrorTexts.h), and the
//                           common engine messages get the wording scripts written for JScript expect
//                           ("'x' is undefined", "Object doesn't support this property or method", ...).
//                           Errors a script makes with new Error(...) get number 0.
class JScriptBuiltins {
public:
    static void install(duk_context* ctx);
    // The number and wording of an error the engine raised (by its name and Duktape's message); for
    // errors that reached the host without passing errCreate (one raised while memory ran out).
    static HRESULT engineErrorNumber(const std::string& name, std::string* message);

private:
    static duk_ret_t errCreate(duk_context* ctx);
    static duk_ret_t errThrow(duk_context* ctx);
    static duk_ret_t descriptionGet(duk_context* ctx);
    static duk_ret_t descriptionSet(duk_context* ctx);
    static duk_ret_t enumeratorConstruct(duk_context* ctx);
    static duk_ret_t enumeratorAtEnd(duk_context* ctx);
    static duk_ret_t enumeratorItem(duk_context* ctx);
    static duk_ret_t enumeratorMoveNext(duk_context* ctx);
    static duk_ret_t enumeratorMoveFirst(duk_context* ctx);
    static duk_ret_t enumeratorFinalize(duk_context* ctx);
    static duk_ret_t activeXObject(duk_context* ctx);
};

} // namespace tvp::js
