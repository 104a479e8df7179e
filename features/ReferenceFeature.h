// What a feature reference and a property reference share: a target named by a path in the initial
// text, resolved on relation 5 from the reference itself, and the reference's registration as a
// listener of its target, which ends when the target is released.
#pragma once

#include <string>

#include "features/Feature.h"

namespace tavui {

class ReferenceFeature : public Feature {
public:
    int32_t relation(int32_t code, iFeature* sender, int32_t level) override;

    Feature* target() const { return m_target; }
    const std::u16string& targetPath() const { return m_targetPath; }

protected:
    ReferenceFeature(const char16_t* name, int32_t valueType, const char16_t* targetPath)
        : Feature(name, valueType, targetPath), m_targetPath(targetPath ? targetPath : u"") {}

    // Whether the feature the path names may become the target.
    virtual bool acceptsTarget(Feature* found) = 0;

private:
    void resolve();
    // Leaves the old target's own listener list and joins the new one's: the own lists, since a resolved
    // reference forwards addListener and removeListener to its target.
    void setTarget(Feature* target);

    std::u16string m_targetPath;
    Feature* m_target = nullptr; // not counted: relation 2 tells the reference when the target ends
};

} // namespace tavui
