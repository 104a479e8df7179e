/*
 * The test element answers its properties by name and its methods by position in kMethods; it
 * keeps the values scripts set in public fields and counts each method call. The collection hands
 * out heap iterators over its proxy list, counting each one in liveIterators while it lives, and
 * answers item by 1-based position.
 */
#include "harness/ScriptTestObjects.h"

#include <oleauto.h>

namespace harness {

namespace {

// The order matters: invokeMethod switches on the position in kMethods, so "both" at position 0 is
// both a method and a property.
const std::u16string kMethods[] = {u"both", u"add", u"concat", u"fire", u"end", u"child", u""};
const std::u16string kProperties[] = {u"value", u"label", u"isEnabled", u"both", u""};
const std::u16string kEvents[] = {u"onChange", u"onClick", u""};
const std::u16string kNone[] = {u""};

class Iterator final : public tavui::IScriptableCollectionIterator {
public:
    Iterator(ScriptTestCollection* owner, size_t at) : m_owner(owner), m_at(at) { ++m_owner->liveIterators; }
    ~Iterator() { --m_owner->liveIterators; }
    // Only positions are compared, so an iterator from begin() meets the one from end() after
    // count() calls to next().
    bool notEqual(tavui::IScriptableCollectionIterator* other) override {
        return m_at != static_cast<Iterator*>(other)->m_at;
    }
    tavui::IScriptableCollectionIterator* next() override {
        ++m_at;
        return this;
    }
    // Past the last element, get answers E_FAIL instead of reading outside the list.
    HRESULT get(IxsParameters* params) override {
        return m_at < m_owner->elements.size() ? params->setObject(m_owner->elements[m_at]) : E_FAIL;
    }
    // The destructor lowers liveIterators, so a test can check that every iterator handed out was
    // released.
    void release() override { delete this; }
    tavui::IScriptableCollectionIterator* clone() override { return new Iterator(m_owner, m_at); }

private:
    ScriptTestCollection* m_owner;
    size_t m_at;
};

} // namespace

ScriptTestElement::ScriptTestElement(std::u16string elementName)
    : CuiScriptObject(kMethods, kProperties, kEvents), name(std::move(elementName)) {}

ScriptTestElement::~ScriptTestElement() = default;

// result starts at -1 and stays there unless a handler writes it. When fireEvent answers false,
// the context is deleted here; otherwise fireEvent is left to dispose of it.
int32_t ScriptTestElement::fire(const std::u16string& event, int32_t data) {
    int32_t result = -1;
    auto* context = new tavui::CuiEventContext(data, &result);
    if (!fireEvent(event, context)) {
        delete context;
    }
    return result;
}

HRESULT ScriptTestElement::getProperty(const std::u16string& property, tavui::ScriptCall& call) {
    if (property == u"value") {
        return call.setLong(value);
    }
    if (property == u"label") {
        return call.setString(label);
    }
    if (property == u"isEnabled") {
        return call.setBool(enabled);
    }
    if (property == u"both") {
        return call.setString(u"property");
    }
    // Any other name answers S_FALSE. "both" can be read but not written, because putProperty has
    // no case for it.
    return S_FALSE;
}

HRESULT ScriptTestElement::putProperty(const std::u16string& property, tavui::ScriptCall& call) {
    if (property == u"value") {
        return call.getLong(&value);
    }
    if (property == u"label") {
        return call.getString(label);
    }
    if (property == u"isEnabled") {
        return call.getBool(&enabled);
    }
    return S_FALSE;
}

HRESULT ScriptTestElement::invokeMethod(tavui::ScriptCall& call) {
    ++calls;
    switch (call.methodIndex) {
    case 0: // both
        return call.setString(u"method");
    case 1: { // add(a, b)
        int32_t a = 0;
        int32_t b = 0;
        HRESULT hr = call.getLong(&a);
        if (FAILED(hr)) {
            return hr;
        }
        hr = call.getLong(&b);
        if (FAILED(hr)) {
            return hr;
        }
        // Each getLong takes the next argument in order, so add(2, 3) answers 5; a missing or
        // non-number argument ends the call with its failure.
        return call.setLong(a + b);
    }
    case 2: { // concat(text...): every argument until the first missing one
        std::u16string all;
        std::u16string part;
        // The loop stops at the first getString failure, so concat() gives "" and concat("a", "b")
        // gives "ab".
        while (SUCCEEDED(call.getString(part))) {
            all += part;
        }
        return call.setString(all);
    }
    case 3: { // fire(eventName, data)
        std::u16string event;
        int32_t data = 0;
        HRESULT hr = call.getString(event);
        if (FAILED(hr)) {
            return hr;
        }
        hr = call.getLong(&data);
        if (FAILED(hr)) {
            return hr;
        }
        return call.setLong(fire(event, data));
    }
    case 4: // end()
        if (onEnd) {
            onEnd();
        }
        return S_OK;
    case 5: { // child(): an anonymous object published through this element's proxy
        if (!proxy) {
            return E_FAIL;
        }
        // The anonymous child is created on the first call and reused afterwards, so every child()
        // call publishes the same object through proxy->addObject with an empty name.
        if (!anonymousChild) {
            anonymousChild = std::make_unique<ScriptTestElement>(u"anonymous");
        }
        return call.setObject(proxy->addObject(u"", anonymousChild.get()));
    }
    default:
        return S_FALSE;
    }
}

ScriptTestCollection::ScriptTestCollection() : CuiScriptObject(kNone, kNone, kNone) {}

tavui::IScriptableCollectionIterator* ScriptTestCollection::begin() { return new Iterator(this, 0); }

tavui::IScriptableCollectionIterator* ScriptTestCollection::end() { return new Iterator(this, elements.size()); }

HRESULT ScriptTestCollection::item(IxsParameters* params) {
    if (!ownItem) {
        return E_NOTIMPL;
    }
    int32_t position = 0;
    if (FAILED(params->getLong(&position, 0))) {
        return E_NOTIMPL;
    }
    // For 3 elements, item(3) answers elements[2], while item(0) and item(4) answer
    // DISP_E_MEMBERNOTFOUND. A non-number answers E_NOTIMPL, as does any call when ownItem is
    // false.
    if (position < 1 || size_t(position) > elements.size()) {
        return DISP_E_MEMBERNOTFOUND;
    }
    return params->setObject(elements[size_t(position) - 1]);
}

} // namespace harness
