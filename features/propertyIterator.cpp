/*
 * Reference-counted cursor over a feature's present children. It caches their count and refreshes
 * the cache after each append, insert or remove. The position may run one step past either end, to
 * -1 or to the count, where valid is false.
 */
#include "features/propertyIterator.h"

#include "features/Feature.h"

namespace tavui {

propertyIterator::propertyIterator(Feature* feature) : m_feature(feature) {
    m_count = m_feature->presentChildCount();
}

propertyIterator::~propertyIterator() = default;

int32_t propertyIterator::retain() {
    return ++m_refs;
}

// The object starts with one reference, and the release that would drop the last one deletes it.
int32_t propertyIterator::release() {
    if (m_refs > 1) {
        return --m_refs;
    }
    delete this;
    return 0;
}

int32_t propertyIterator::append(iFeature* child) {
    m_feature->appendChild(Feature::fromInterface(child));
    m_count = m_feature->presentChildCount();
    return m_count;
}

iFeature* propertyIterator::current() {
    if (m_count <= 0) {
        return nullptr;
    }
    // Clamps to the nearest end, so current returns a child even when valid is false. Position 5
    // with a count of 3 gives child 2.
    int32_t at = m_position;
    if (at >= m_count) {
        at = m_count - 1;
    }
    if (at < 0) {
        at = 0;
    }
    return m_feature->childAt(at);
}

void propertyIterator::first() {
    m_position = 0;
}

bool propertyIterator::valid() {
    return m_position >= 0 && m_position < m_count;
}

void propertyIterator::last() {
    m_position = m_count - 1;
}

void propertyIterator::next() {
    // next stops at the count and previous stops at -1, so repeated steps never run further off
    // either end.
    if (m_position < m_count) {
        ++m_position;
    }
}

void propertyIterator::previous() {
    if (m_position >= 0) {
        --m_position;
    }
}

int32_t propertyIterator::insert(iFeature* child) {
    // Inserts at the current position and leaves the position as it was.
    m_feature->insertChildAt(m_position, Feature::fromInterface(child));
    m_count = m_feature->presentChildCount();
    return m_count;
}

int32_t propertyIterator::remove() {
    m_feature->removeChildAt(m_position);
    m_count = m_feature->presentChildCount();
    return m_count;
}

int32_t propertyIterator::count() {
    return m_count;
}

} // namespace tavui
