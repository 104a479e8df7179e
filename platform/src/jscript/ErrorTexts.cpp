/*
 * Maps a failure code that a host object returned to a fixed English error text. Several codes
 * share one text, and any code not listed gives "Automation error".
 */
#include "ErrorTexts.h"

#include <activscp.h>

namespace tvp::js {

const char16_t* hostFailureText(HRESULT hr) {
    switch (hr) {
    // Both a missing member and an unknown name read as an unsupported property or method.
    case DISP_E_MEMBERNOTFOUND:
    case DISP_E_UNKNOWNNAME:
        return u"Object doesn't support this property or method";
    case E_INVALIDARG:
        return u"Invalid procedure call or argument";
    case DISP_E_TYPEMISMATCH:
        return u"Type mismatch";
    case DISP_E_BADPARAMCOUNT:
    // The three argument-list failures share one text.
    case DISP_E_PARAMNOTOPTIONAL:
    case DISP_E_PARAMNOTFOUND:
        return u"Wrong number of arguments or invalid property assignment";
    case DISP_E_OVERFLOW:
        return u"Overflow";
    case DISP_E_BADINDEX:
        return u"Subscript out of range";
    case DISP_E_DIVBYZERO:
        return u"Division by zero";
    case DISP_E_BADVARTYPE:
        return u"Variable uses an Automation type not supported in JScript";
    case DISP_E_NONAMEDARGS:
        return u"Object doesn't support named arguments";
    case DISP_E_EXCEPTION:
        return u"Exception occurred";
    case DISP_E_BADCALLEE:
        return u"Object doesn't support this action";
    case E_OUTOFMEMORY:
        return u"Out of memory";
    case E_NOTIMPL:
        return u"Not implemented";
    case E_NOINTERFACE:
        return u"No such interface supported";
    case E_POINTER:
        return u"Invalid pointer";
    case E_ACCESSDENIED:
        return u"Permission denied";
    case E_ABORT:
        return u"Operation aborted";
    case E_UNEXPECTED:
        return u"Catastrophic failure";
    case E_FAIL:
        return u"Unspecified error";
    case SCRIPT_E_REPORTED:
        return u"Script error already reported";
    // Every other code, including success codes, falls back to the generic text.
    default:
        return u"Automation error";
    }
}

} // namespace tvp::js
