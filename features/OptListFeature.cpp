#include "features/OptListFeature.h"

#include "features/FeatValue.h"
#include "features/Ref.h"
#include "features/iModScriptObject.h"

namespace tavui {

int32_t OptListFeature::relation(int32_t code, iFeature* sender, int32_t level) {
    if (code == kRelationPrepare) {
        Feature* list = options();
        if (list && list != m_listenedOptions) {
            if (m_listenedOptions) {
                m_listenedOptions->removeListener(this);
            }
            list->addListener(this);
            m_listenedOptions = list;
        }
    }
    if (code == kRelationReleased && sender && sender == m_listenedOptions) {
        m_listenedOptions = nullptr;
    }
    if (code == kRelationChildChanged && sender && sender == options()) {
        // A change among the options refreshes the script's collection and is reported as a
        // collection update of this list, not as a change of its value.
        if (iModScriptObject* object = ownScriptObject()) {
            object->setItemsFrom(sender);
        }
        if (level != -1) {
            recordFor(level, true)->collectionUpdate = true;
        }
        return 0;
    }
    return Feature::relation(code, sender, level);
}

Feature* OptListFeature::findChild(std::u16string_view step) {
    if (Feature* own = Feature::findChild(step)) {
        return own;
    }
    Feature* list = options();
    return list ? list->lookupBase()->findChild(step) : nullptr;
}

Feature* OptListFeature::makeEmptyCopy() {
    const auto& text = initialText();
    return new OptListFeature(name(), text ? text->c_str() : nullptr);
}

void OptListFeature::completeCopy(Feature* copy) {
    // The cloned value still names this list's option; the copy selects its own option of that name.
    auto* selected = dynamic_cast<FeatValue*>(copy->value());
    auto* copiedOptions = static_cast<OptListFeature*>(copy)->options();
    if (!selected || !selected->isSet() || !selected->referenced() || !copiedOptions) {
        return;
    }
    Feature* own = copiedOptions->ownChild(selected->referenced()->name());
    if (!own) {
        return;
    }
    bool wasSilent = selected->setSilent(true);
    selected->assignFeature(own);
    selected->setSilent(wasSilent);
}

void OptListFeature::fireScriptEvents(int32_t level) {
    ChangeRecord* record = recordFor(level, false);
    iModScriptObject* object = ownScriptObject();
    if (!record || !object || !object->hasHandlers() || record->scriptNotified) {
        return;
    }
    record->scriptNotified = true;
    // As for every feature, handlers may end the record or release this list: it is looked up again
    // after each event.
    Ref<Feature> hold(this);
    Ref<iModScriptObject> holdObject(object);
    Ref<Feature> list(options());
    ChangeRecord* listRecord = list ? list->recordFor(level, false) : nullptr;
    if (listRecord && listRecord->propertyUpdate) {
        object->firePropertyEvent(u"onCollectionUpdate", list.get(), listRecord);
        record = recordFor(level, false);
    }
    if (record && record->propertyUpdate) {
        object->firePropertyEvent(u"onPropertyUpdate", this, record);
        record = recordFor(level, false);
    }
    if (record && record->valueChanged) {
        object->fireValueEvent(u"onChange", value(), &record->oldValue());
    }
}

} // namespace tavui
