#include "features/OptListFeature.h"

#include "features/FeatValue.h"
#include "features/iModScriptObject.h"

int32_t OptListFeature::relation(int32_t code, iFeature* sender, int32_t level) {
    if (code == 6) {
        Feature* list = options();
        if (list && list != m_listenedOptions) {
            if (m_listenedOptions) {
                m_listenedOptions->removeListener(this);
            }
            list->addListener(this);
            m_listenedOptions = list;
        }
    }
    if (code == 2 && sender && sender == m_listenedOptions) {
        m_listenedOptions = nullptr;
    }
    if (code == 1 && sender && sender == options()) {
        // A change among the options refreshes the script's collection and is reported as a
        // collection update of this list, not as a change of its value.
        if (m_scriptObject) {
            m_scriptObject->setItemsFrom(sender);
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
    return new OptListFeature(m_name.c_str(), m_initialText ? m_initialText->c_str() : nullptr);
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

void OptListFeature::fireScriptEvents(ChangeRecord& record) {
    if (!m_scriptObject || !m_scriptObject->hasHandlers() || record.scriptNotified) {
        return;
    }
    record.scriptNotified = true;
    Feature* list = options();
    ChangeRecord* listRecord = list ? list->recordFor(record.level, false) : nullptr;
    if (listRecord && listRecord->propertyUpdate) {
        m_scriptObject->firePropertyEvent(u"onCollectionUpdate", list, listRecord);
    }
    if (record.propertyUpdate) {
        m_scriptObject->firePropertyEvent(u"onPropertyUpdate", this, &record);
    }
    if (record.valueChanged) {
        m_scriptObject->fireValueEvent(u"onChange", value(), &record.oldValue());
    }
}
