// Walks the present children of a feature, a property reference among them standing for its target's
// present children. Positions are indices into that sequence; the iterator holds a reference to the
// feature.
#pragma once

#include <tavui/host.h>

#include "features/Ref.h"

namespace tavui {

class Feature;

class propertyIterator final : public iPropertyIterator {
public:
    explicit propertyIterator(Feature* feature);
    propertyIterator(const propertyIterator&) = delete;
    propertyIterator& operator=(const propertyIterator&) = delete;

    int32_t retain() override;
    int32_t release() override;
    int32_t append(iFeature* child) override;
    iFeature* current() override;
    void first() override;
    bool valid() override;
    void last() override;
    void next() override;
    void previous() override;
    int32_t insert(iFeature* child) override;
    int32_t remove() override;
    int32_t count() override;

    int32_t position() const { return m_position; }

private:
    ~propertyIterator();

    int32_t m_refs = 1;
    Ref<Feature> m_feature;
    int32_t m_position = 0;
    int32_t m_count = 0;
};

} // namespace tavui
