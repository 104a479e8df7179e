/*
 * Serves the script members of an array feature. describeName answers a child feature's name
 * first, then the six element methods, then the events. invoke reads the element count before
 * dispatching on the method name, and turns the script's 1-based positions into 0-based array
 * indices. New elements for addItem and insertItem come from elementFromParams, which switches
 * host-apply on before converting the script's argument and destroys the element if conversion
 * fails.
 */
#include "features/script/modScriptArray.h"

#include <string_view>

#include "automation/IxsObjectProxy.h"
#include "features/Feature.h"
#include "features/Ref.h"
#include "features/Value.h"

namespace tavui {

namespace {

// Names are matched exactly and case-sensitively by a linear scan in isMethod.
constexpr std::u16string_view kMethods[] = {u"size", u"getItem", u"setItem", u"addItem", u"insertItem", u"delItem"};

bool isMethod(std::u16string_view name) {
    for (std::u16string_view method : kMethods) {
        if (method == name) {
            return true;
        }
    }
    return false;
}

// A new element holding the script's first argument, with host-apply on; null when the argument does
// not convert (nothing is added then).
iValue* elementFromParams(iValueArray* array, IxsParameters* params) {
    // The array makes the element but does not hold it yet, so every failure path below destroys
    // it here.
    iValue* element = nullptr;
    if (array->newElement(&element) != 0 || !element) {
        return nullptr;
    }
    element->setHostApply(true);
    int32_t r = 1;
    // An exception from the conversion destroys the unattached element before passing on, so it
    // does not outlive the call.
    try {
        r = element->assignFromParams(params);
    } catch (...) {
        element->destroy();
        throw;
    }
    if (r != 0) {
        element->destroy();
        return nullptr;
    }
    return element;
}

} // namespace

bool modScriptArray::describeName(const OLECHAR* name, IxsAttributes* sink) {
    if (!name || !sink) {
        return false;
    }
    // A child feature's name wins over a method name, so a child called "size" hides the method.
    if (describeFeature(name, sink)) {
        return true;
    }
    if (isMethod(name)) {
        return sink->addMethod(name);
    }
    return describeEvent(name, sink);
}

HRESULT modScriptArray::invoke(const OLECHAR* name, IxsParameters* params) {
    if (!name || !isMethod(name) || !m_feature) {
        return S_FALSE;
    }
    if (!params) {
        return E_INVALIDARG;
    }
    // Keeps the feature alive through the calls below, which may run handlers.
    Ref<Feature> hold(m_feature);
    iValueArray* array = m_feature->valueArray();
    if (!array) {
        return S_FALSE;
    }
    uint32_t count = 0;
    // A failing count is answered with the array's own result code.
    if (int32_t r = array->elementCount(&count)) {
        return r;
    }
    const std::u16string_view n(name);
    if (n == u"size") {
        return params->setLong(static_cast<int32_t>(count));
    }
    if (n == u"addItem") {
        // A failed conversion or append adds nothing and raises no error; the script gets S_FALSE
        // either way.
        if (iValue* element = elementFromParams(array, params)) {
            if (array->appendElement(element) != 0) {
                element->destroy();
            }
        }
        return S_FALSE;
    }
    // The position is the first argument of getItem and the second of the others.
    int32_t index = 0;
    // For example, getItem(3) reads position 3 from argument 0 and fetches element 2.
    const int position = n == u"getItem" ? 0 : 1;
    if (FAILED(params->getLong(&index, position))) {
        return E_INVALIDARG;
    }
    if (n == u"getItem") {
        // An out-of-range getItem is not an error; with an empty array every position ends here.
        if (index < 1 || static_cast<uint32_t>(index) > count) {
            return S_FALSE;
        }
        iValue* element = nullptr;
        if (array->elementAt(&element, static_cast<uint32_t>(index - 1)) != 0 || !element) {
            return E_INVALIDARG;
        }
        return element->toParams(params) == 0 ? S_OK : E_INVALIDARG;
    }
    if (n == u"setItem") {
        // Unlike getItem, an out-of-range setItem raises a script error.
        if (index < 1 || static_cast<uint32_t>(index) > count) {
            throw TavTextException("Array Overrun");
        }
        iValue* element = nullptr;
        if (array->elementAt(&element, static_cast<uint32_t>(index - 1)) != 0 || !element) {
            return E_INVALIDARG;
        }
        // The element's earlier host-apply flag is restored on both the normal and the exception
        // path.
        bool previous = element->setHostApply(true);
        int32_t r = 1;
        try {
            r = element->assignFromParams(params);
        } catch (...) {
            element->setHostApply(previous);
            throw;
        }
        element->setHostApply(previous);
        return r;
    }
    // Only insertItem and delItem reach this check.
    if (index < 1 || static_cast<uint32_t>(index) > count) {
        // Outside the elements the operation has nothing to act on; a script error says so rather
        // than a silent nothing.
        return DISP_E_BADINDEX;
    }
    if (n == u"insertItem") {
        if (iValue* element = elementFromParams(array, params)) {
            // insertItem(v, 1) places the element before the current first one; count+1 is
            // rejected above, so appending goes through addItem.
            if (array->insertElement(element, static_cast<uint32_t>(index - 1)) != 0) {
                element->destroy();
            }
        }
        return S_FALSE;
    }
    // delItem is the only name left here; the script gets S_FALSE whatever the removal returns.
    array->removeElement(static_cast<uint32_t>(index - 1));
    return S_FALSE;
}

} // namespace tavui
