// An installable option list: its children are option slots, each an option list whose "Options" hold
// the installable options. The options are numbered through their child "optionIndex": one number per
// slot that holds something other than "NotInstalled".
#pragma once

#include "features/Feature.h"

namespace tavui {

class InstOptListFeature : public Feature {
public:
    explicit InstOptListFeature(const char16_t* name) : Feature(name, kTavNone, nullptr) {}

    int32_t relation(int32_t code, iFeature* sender, int32_t level) override;
    void number();
    bool numbered() const { return m_numbered; }

protected:
    Feature* makeEmptyCopy() override { return new InstOptListFeature(name()); }

private:
    bool m_numbered = false;
    bool m_numbering = false;
};

} // namespace tavui
