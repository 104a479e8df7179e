/*
 * Keeps an ordered list of Value elements of one type code, which the array owns and destroys.
 * Every read and edit except newElement first calls ensureSet, which asks the owner for data while
 * unset and then counts the list as set even when it is empty. Elements come from parsing
 * comma-separated text, or from the caller through newElement followed by appendElement or
 * insertElement, which take an element over only when they answer 0.
 */
#include "features/ValueArray.h"

#include <string>

#include "features/Value.h"
#include "features/ValueFactory.h"

namespace tavui {

ValueArray::ValueArray(ValueOwner* owner, int32_t elementCode) : m_owner(owner), m_elementCode(elementCode) {}

ValueArray::~ValueArray() {
    clear();
}

void ValueArray::clear() {
    // The member is emptied by the swap before any element is destroyed, so it never holds
    // pointers to destroyed elements.
    std::vector<Value*> elements;
    elements.swap(m_elements);
    for (Value* e : elements) {
        e->destroy();
    }
}

void ValueArray::destroy() {
    delete this;
}

bool ValueArray::setSilent(bool silent) {
    bool previous = m_silent;
    m_silent = silent;
    return previous;
}

bool ValueArray::setHostApply(bool apply) {
    bool previous = m_hostApply;
    m_hostApply = apply;
    return previous;
}

int32_t ValueArray::ensureSet() {
    if (m_set) {
        return 0;
    }
    if (m_owner) {
        int32_t answer = m_owner->notify(kNoticeNeedData, nullptr, m_hostApply);
        if (answer != 0) {
            return answer;
        }
    }
    m_set = true;
    return 0;
}

int32_t ValueArray::parse(const char16_t* text) {
    // Null or empty text answers 0 and leaves the current elements in place.
    if (!text || !*text) {
        return 0;
    }
    // The array goes silent for the rebuild, and its earlier setting is put back at the end.
    bool previousSilent = setSilent(true);
    clear();
    std::u16string part;
    auto addPart = [&] {
        iValueBase* made = makeValue(m_elementCode, m_owner);
        auto* element = static_cast<Value*>(made);
        // Each element stays silent while it parses, so its owner hears nothing per element; only
        // a kept element is made audible again.
        element->setSilent(true);
        if (element->parse(part.c_str()) == 0) {
            element->setSilent(false);
            m_elements.push_back(element);
            m_set = true;
        } else {
            element->destroy();
        }
        part.clear();
    };
    for (const char16_t* p = text; *p; ++p) {
        // A "/" directly before "," keeps the comma in the part and is dropped, e.g. "a/,b,c"
        // gives the parts "a,b" and "c"; any other "/" stays as written.
        if (*p == u'/' && p[1] == u',') {
            part.push_back(u',');
            ++p;
        } else if (*p == u',') {
            addPart();
        } else {
            part.push_back(*p);
        }
    }
    // The last part has no comma after it and is added here; a trailing comma gives an empty last
    // part, kept only if the element type parses empty text.
    addPart();
    setSilent(previousSilent);
    // Answers 0 when any part parsed or the array was already set before.
    return m_set ? 0 : 1;
}

iValueBase* ValueArray::clone(iFeature* owner) {
    ValueOwner* newOwner = Value::ownerOf(owner);
    auto* copy = new ValueArray(newOwner, m_elementCode);
    copy->m_silent = true;
    for (Value* e : m_elements) {
        // Each element is cloned for the new owner, and the copy's set flag follows the source, so
        // an unset source still asks its new owner for data.
        copy->m_elements.push_back(static_cast<Value*>(e->clone(owner)));
    }
    copy->m_set = m_set;
    copy->m_silent = false;
    return copy;
}

int32_t ValueArray::elementCount(uint32_t* out) {
    if (!out) {
        return 1;
    }
    int32_t r = ensureSet();
    if (r != 0) {
        return r;
    }
    *out = static_cast<uint32_t>(m_elements.size());
    return 0;
}

int32_t ValueArray::elementAt(iValue** out, uint32_t index) {
    int32_t r = ensureSet();
    if (r != 0) {
        return r;
    }
    // The index is checked before out, so an overrun throws "Array Overrun" even when out is null.
    if (index >= m_elements.size()) {
        throw TavTextException("Array Overrun");
    }
    if (!out) {
        return 1;
    }
    *out = m_elements[index];
    return 0;
}

Value* ValueArray::acceptable(iValue* value) const {
    auto* element = dynamic_cast<Value*>(value);
    // Only a set Value whose type matches the element type's reported code is taken.
    if (!element || !element->isSet() || element->type() != reportedCodeOf(m_elementCode)) {
        return nullptr;
    }
    // An element already in the list is refused, so no element is ever owned twice.
    for (Value* e : m_elements) {
        if (e == element) {
            return nullptr;
        }
    }
    return element;
}

int32_t ValueArray::appendElement(iValue* value) {
    int32_t r = ensureSet();
    if (r != 0) {
        return r;
    }
    Value* element = acceptable(value);
    if (!element) {
        return 1;
    }
    m_elements.push_back(element);
    // A kept element stops being silent, undoing what newElement set.
    element->setSilent(false);
    return 0;
}

int32_t ValueArray::insertElement(iValue* value, uint32_t index) {
    int32_t r = ensureSet();
    if (r != 0) {
        return r;
    }
    Value* element = acceptable(value);
    // The index must name an existing element: with three elements, index 3 answers 1, so adding
    // at the end goes through appendElement.
    if (!element || index >= m_elements.size()) {
        return 1;
    }
    m_elements.insert(m_elements.begin() + index, element);
    element->setSilent(false);
    return 0;
}

int32_t ValueArray::removeElement(uint32_t index) {
    int32_t r = ensureSet();
    if (r != 0) {
        return r;
    }
    if (index >= m_elements.size()) {
        return 1;
    }
    Value* element = m_elements[index];
    m_elements.erase(m_elements.begin() + index);
    // The removed element is destroyed, so any pointer elementAt gave out for it is no longer
    // usable.
    element->destroy();
    return 0;
}

int32_t ValueArray::newElement(iValue** out) {
    if (!out) {
        return 1;
    }
    // The new element is silent and outside the list, and it stays the caller's until
    // appendElement or insertElement takes it; this call does not ask the owner for data.
    auto* element = static_cast<Value*>(makeValue(m_elementCode, m_owner));
    element->setSilent(true);
    *out = element;
    return 0;
}

bool ValueArray::refersTo(const Feature* feature) const {
    for (Value* e : m_elements) {
        // Answers true as soon as any element refers to the feature.
        if (e->refersTo(feature)) {
            return true;
        }
    }
    return false;
}

} // namespace tavui
