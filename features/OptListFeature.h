// An option list: a feature-valued feature whose options are the children of its child "Options".
// Look-ups search its own children first and then the options, so the value's text can name an option
// directly.
#pragma once

#include "features/Feature.h"

namespace tavui {

class OptListFeature : public Feature {
public:
    OptListFeature(const char16_t* name, const char16_t* defaultOption)
        : Feature(name, kTavFeature, defaultOption) {}

    int32_t relation(int32_t code, iFeature* sender, int32_t level) override;
    Feature* findChild(std::u16string_view step) override;
    Feature* options() { return ownChild(u"Options"); }

protected:
    Feature* makeEmptyCopy() override;
    void completeCopy(Feature* copy) override;
    void fireScriptEvents(int32_t level) override;

private:
    Feature* m_listenedOptions = nullptr;
};

} // namespace tavui
