// Making features by class kind.
#pragma once

#include <cstdint>

namespace tavui {

class Feature;

// Kind 1 makes a device feature, 2 an option list (feature-valued; the initial text names the default
// option), 4 a procedure (short value, initial text "0"), 8 a property reference (the initial text is
// the target path); any other kind a plain feature with the given value type and initial text.
// The new feature has count 1.
Feature* makeFeature(const char16_t* name, int32_t kind, int32_t valueType, const char16_t* initialText);

} // namespace tavui
