/*
 * Numbers the installable options of a list. The present options of each present slot get their
 * "optionIndex" set to a running index that starts at 1. The index goes up only after a slot whose
 * selection is a feature not named "NotInstalled". Numbering runs on the first prepare relation
 * and after every child-changed relation, and a child change also marks the level's record as a
 * collection update.
 */
#include "features/InstOptListFeature.h"

#include <tvp/text.h>

#include "features/ScopedFlag.h"

namespace tavui {

namespace {

// Converts the number into the value's own type; any other type, and a null value, is left alone.
// For example, 3 in a string value becomes "3".
void assignNumber(Feature* target, int32_t number) {
    auto* v = static_cast<Value*>(target->value());
    if (!v) {
        return;
    }
    switch (v->ownCode()) {
    case kTavLong:
        v->assignLong(number);
        break;
    case kTavULong:
        v->assignULong(static_cast<uint32_t>(number));
        break;
    case kTavShort:
        v->assignShort(static_cast<int16_t>(number));
        break;
    case kTavUShort:
        v->assignUShort(static_cast<uint16_t>(number));
        break;
    case kTavLong64:
        v->assignInt64(number);
        break;
    case kTavULong64:
        v->assignUInt64(static_cast<uint64_t>(number));
        break;
    case kTavString:
        v->assignText(tvp::toU16(number).c_str());
        break;
    default:
        break;
    }
}

} // namespace

void InstOptListFeature::number() {
    if (m_numbering) {
        return;
    }
    ScopedFlag numbering(m_numbering);
    int32_t index = 1;
    // For example, with slot A selecting X, slot B selecting NotInstalled and slot C: A's options
    // get 1, and both B's and C's options get 2.
    for (size_t i = 0; i < rawChildren().size(); ++i) {
        Ref<Feature> slot = rawChildren()[i];
        if (!slot->present()) {
            continue;
        }
        if (Feature* options = slot->ownChild(u"Options")) {
            // Loops over a copy of the children, so the loop does not depend on the child list
            // staying unchanged while indexes are assigned.
            for (const Ref<Feature>& option : std::vector<Ref<Feature>>(options->rawChildren())) {
                if (!option->present()) {
                    continue;
                }
                if (Feature* optionIndex = option->ownChild(u"optionIndex")) {
                    assignNumber(optionIndex, index);
                }
            }
        }
        iValue* selection = slot->value();
        iFeature* chosen = nullptr;
        if (selection && selection->asFeature(&chosen) == 0 && chosen &&
            tvp::u16cmp(chosen->name(), u"NotInstalled") != 0) {
            ++index;
        }
    }
}

int32_t InstOptListFeature::relation(int32_t code, iFeature* sender, int32_t level) {
    if (code == kRelationPrepare && !m_numbered) {
        m_numbered = true;
        number();
    }
    // On a child change, the base relation handles it before the renumbering.
    int32_t result = Feature::relation(code, sender, level);
    if (code == kRelationChildChanged) {
        if (level != -1) {
            recordFor(level, true)->collectionUpdate = true;
        }
        number();
    }
    return result;
}

} // namespace tavui
