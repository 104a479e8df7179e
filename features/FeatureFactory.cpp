/*
 * Maps a kind code to a new feature of count 1 through one switch; a procedure ignores value type
 * and initial text, an option list ignores value type, and any unlisted kind becomes a plain
 * Feature.
 */
#include "features/FeatureFactory.h"

#include "features/DevFeature.h"
#include "features/OptListFeature.h"
#include "features/ProcFeature.h"
#include "features/PropertyRef.h"

namespace tavui {

Feature* makeFeature(const char16_t* name, int32_t kind, int32_t valueType, const char16_t* initialText) {
    switch (kind) {
    case kTavDevice:
        return new DevFeature(name, valueType, initialText);
    case kTavOptionList:
        return new OptListFeature(name, initialText);
    case kTavProcedure:
        return new ProcFeature(name);
    case kTavPropertyReference:
        return new PropertyRef(name, valueType, initialText);
    default:
        return new Feature(name, valueType, initialText);
    }
}

} // namespace tavui
