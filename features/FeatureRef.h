// A reference to another feature, named by a path in its initial text and resolved on relation 5. Once
// resolved it stands for its target: every operation except its own bookkeeping acts on the target.
#pragma once

#include "features/ReferenceFeature.h"

namespace tavui {

class FeatureRef : public ReferenceFeature {
public:
    FeatureRef(const char16_t* name, int32_t valueType, const char16_t* targetPath);

    int32_t relation(int32_t code, iFeature* sender, int32_t level) override;
    int32_t kind() override;
    int32_t hid() override;
    void setHid(int32_t hid) override;
    void addListener(iFeature* listener) override;
    void removeListener(iFeature* listener) override;
    iFeature* parent() override;
    iFeature* findByGrandchild(const char16_t* path, const char16_t* name, const TypedValue* typed) override;
    iFeature* findByValue(const char16_t* path, const TypedValue* typed) override;
    iFeature* find(const char16_t* path) override;
    bool childTyped(const char16_t* path, TypedValue* out) override;
    bool setChildTyped(const char16_t* path, const TypedValue* typed) override;
    iModScriptObject* scriptObject() override;
    iContext* context() override;
    iFeature* root() override;
    iPropertyIterator* children() override;
    bool typed(TypedValue* out) override;
    iValue* value() override;
    bool setTyped(const TypedValue* typed) override;
    iValueArray* valueArray() override;
    iFeature* copy() override;

    Feature* lookupBase() override;

protected:
    Feature* makeEmptyCopy() override;
    bool acceptsTarget(Feature* found) override;
};

} // namespace tavui
