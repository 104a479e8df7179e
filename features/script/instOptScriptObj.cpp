/*
 * Answers scripts for an installable option list. The base feature's present children are slots,
 * each slot's value selects one option of its "Options" list, and a slot's "nextOptionLink" names
 * the slot after it. Counts and lookups walk the slots in child order, while install and uninstall
 * shift selections along the link chain one slot per step, with host-apply on. Each entry point
 * holds the feature and the slots in Ref<Feature> values, since a selection change may change the
 * model while it is being walked.
 */
#include "features/script/instOptScriptObj.h"

#include <oleauto.h>
#include <string_view>
#include <vector>

#include "automation/IxsObjectProxy.h"
#include "features/Feature.h"
#include "features/Ref.h"
#include "features/Value.h"

namespace tavui {

namespace {

// The option name that marks a slot as empty; holdsSomething() treats it the same as an unreadable
// selection.
constexpr char16_t kNotInstalled[] = u"NotInstalled";

// The present children of a feature, held for the length of an operation that may change the model.
std::vector<Ref<Feature>> presentChildren(Feature* feature) {
    // Children that cannot be mapped to a Feature are skipped, so indexes in the result need not
    // match childAt indexes.
    std::vector<Ref<Feature>> children;
    if (!feature) {
        return children;
    }
    int32_t count = feature->presentChildCount();
    for (int32_t i = 0; i < count; ++i) {
        if (Feature* child = Feature::fromInterface(feature->childAt(i))) {
            children.emplace_back(child);
        }
    }
    return children;
}

// Read from the base of the slot's "Options" child; a slot without one has no options.
std::vector<Ref<Feature>> optionsOf(Feature* slot) {
    Feature* options = Feature::fromInterface(slot->find(u"Options"));
    return presentChildren(options ? options->lookupBase() : nullptr);
}

// The option a slot has selected, or null when its selection cannot be read.
Feature* selectionOf(Feature* slot) {
    iValue* value = slot ? slot->value() : nullptr;
    iFeature* chosen = nullptr;
    if (!value || value->asFeature(&chosen) != 0) {
        return nullptr;
    }
    return Feature::fromInterface(chosen);
}

bool holdsSomething(Feature* slot) {
    Feature* chosen = selectionOf(slot);
    return chosen && std::u16string_view(chosen->name()) != kNotInstalled;
}

// The slot the slot's "nextOptionLink" leads to, or null.
Feature* nextSlotOf(Feature* slot) {
    Feature* link = Feature::fromInterface(slot->find(u"nextOptionLink"));
    if (!link) {
        return nullptr;
    }
    // A link whose base is the link itself leads nowhere and answers null.
    Feature* target = link->lookupBase();
    return target != link ? target : nullptr;
}

// A missing child, a missing value or one that fails to read as a bool all count as false.
bool readsTrue(Feature* feature, const char16_t* child) {
    Feature* found = Feature::fromInterface(feature->find(child));
    iValue* value = found ? found->value() : nullptr;
    bool truth = false;
    return value && value->asBool(&truth) == 0 && truth;
}

bool textEquals(Feature* feature, const char16_t* child, std::u16string_view text) {
    Feature* found = Feature::fromInterface(feature->find(child));
    iValue* value = found ? found->value() : nullptr;
    const char16_t* read = nullptr;
    // A null text also answers false.
    return value && value->asText(&read) == 0 && read && text == read;
}

// Selects the option of that name in the slot with host-apply on; 1 when the slot has none.
int32_t selectOption(Feature* slot, std::u16string_view name) {
    // The name is looked up among the own children of the base of "Options". Host-apply is set
    // only around the assignment and then restored, so the caller's mode is left as it was found.
    // The answer is assignFeature's result, and callers take 0 as done.
    Feature* options = Feature::fromInterface(slot->find(u"Options"));
    Feature* option = options ? options->lookupBase()->ownChild(name) : nullptr;
    iValue* value = slot->value();
    if (!option || !value) {
        return 1;
    }
    bool previous = value->setHostApply(true);
    int32_t r = value->assignFeature(option);
    value->setHostApply(previous);
    return r;
}

// The option id argument as text; empty when it cannot be read.
std::u16string optionIdArgument(IxsParameters* params) {
    // Reads argument 0 and frees the BSTR; invoke() rejects an empty result as an invalid
    // argument.
    BSTR text = nullptr;
    if (!params || FAILED(params->getString(&text, 0)) || !text) {
        return {};
    }
    std::u16string id(text, SysStringLen(text));
    SysFreeString(text);
    return id;
}

} // namespace

bool instOptScriptObj::describeName(const OLECHAR* name, IxsAttributes* sink) {
    if (!name || !sink) {
        return false;
    }
    if (describeFeature(name, sink)) {
        return true;
    }
    const std::u16string_view n(name);
    if (n == u"available" || n == u"installed") {
        return sink->addProperty(name);
    }
    if (n == u"getAvailable" || n == u"getInstalled" || n == u"getOption" || n == u"install" || n == u"uninstall" ||
        n == u"clear") {
        return sink->addMethod(name);
    }
    return describeEvent(name, sink);
}

// Counts per slot, so an option offered by two slots is counted once in each.
int32_t instOptScriptObj::availableCount() {
    int32_t count = 0;
    for (const Ref<Feature>& slot : presentChildren(m_feature->lookupBase())) {
        for (const Ref<Feature>& option : optionsOf(slot.get())) {
            count += readsTrue(option.get(), u"isInstallable") ? 1 : 0;
        }
    }
    return count;
}

// One per slot whose selection is readable and not "NotInstalled".
int32_t instOptScriptObj::installedCount() {
    int32_t count = 0;
    for (const Ref<Feature>& slot : presentChildren(m_feature->lookupBase())) {
        count += holdsSomething(slot.get()) ? 1 : 0;
    }
    return count;
}

HRESULT instOptScriptObj::getProperty(const OLECHAR* name, IxsParameters* params) {
    if (!name || !params || !m_feature) {
        return S_FALSE;
    }
    Ref<Feature> hold(m_feature);
    const std::u16string_view n(name);
    if (n == u"available") {
        return params->setLong(availableCount());
    }
    if (n == u"installed") {
        return params->setLong(installedCount());
    }
    return S_FALSE;
}

// Example: slots A→B→C hold X, Y, NotInstalled; install(A, Z) selects Z in A, moves X to B, which
// moves Y to C, which remembered NotInstalled and stops. The chain also stops at a slot with no
// link or when the remembered name equals the new one. A failed selection returns its code, and
// what was moved before it stays moved.
int32_t instOptScriptObj::install(Feature* slot, const std::u16string& optionName, int depth) {
    // A chain of links that leads back to an earlier slot would move options round for ever; no chain
    // is longer than the list has slots.
    if (depth > m_feature->lookupBase()->presentChildCount()) {
        return 1;
    }
    Ref<Feature> hold(slot);
    Feature* before = selectionOf(slot);
    std::u16string remembered = before ? before->name() : u"";
    int32_t r = selectOption(slot, optionName);
    if (r != 0) {
        return r;
    }
    if (!remembered.empty() && remembered != kNotInstalled && remembered != optionName) {
        if (Feature* next = nextSlotOf(slot)) {
            return install(next, remembered, depth + 1);
        }
    }
    return 0;
}

// Example: slots A→B→C hold X, Y, Z; uninstall(A) first uninstalls B, which uninstalls C (C has no
// next slot, so it becomes NotInstalled); then B takes Z and A takes Y. A slot whose next slot is
// absent or empty just becomes NotInstalled.
int32_t instOptScriptObj::uninstall(Feature* slot, int depth) {
    if (depth > m_feature->lookupBase()->presentChildCount()) {
        return 1;
    }
    Ref<Feature> hold(slot);
    Feature* next = nextSlotOf(slot);
    if (next && next != slot && holdsSomething(next)) {
        std::u16string moved = selectionOf(next)->name();
        if (int32_t r = uninstall(next, depth + 1)) {
            return r;
        }
        return selectOption(slot, moved);
    }
    return selectOption(slot, kNotInstalled);
}

HRESULT instOptScriptObj::invoke(const OLECHAR* name, IxsParameters* params) {
    if (!name || !params || !m_feature) {
        return S_FALSE;
    }
    Ref<Feature> hold(m_feature);
    const std::u16string_view n(name);
    // Gathered once, before any method can change the model, and held for the whole call.
    std::vector<Ref<Feature>> slots = presentChildren(m_feature->lookupBase());
    // The index is 1-based over all slots: getInstalled counts slots that hold something and
    // answers that slot's value, while getAvailable counts installable options slot by slot and
    // answers that option's proxy. An index of 0, a negative one or one past the end answers
    // S_FALSE.
    if (n == u"getAvailable" || n == u"getInstalled") {
        int32_t wanted = 0;
        if (FAILED(params->getLong(&wanted, 0))) {
            return E_INVALIDARG;
        }
        int32_t seen = 0;
        for (const Ref<Feature>& slot : slots) {
            if (n == u"getInstalled") {
                if (holdsSomething(slot.get()) && ++seen == wanted) {
                    return slot->value()->toParams(params);
                }
                continue;
            }
            for (const Ref<Feature>& option : optionsOf(slot.get())) {
                if (readsTrue(option.get(), u"isInstallable") && ++seen == wanted) {
                    IxsObjectProxy* proxy = featureProxy(option.get());
                    return proxy ? params->setObject(proxy) : S_FALSE;
                }
            }
        }
        return S_FALSE;
    }
    if (n == u"clear") {
        // Slots are walked in order, and clearing starts at the first slot for which childTyped of
        // "ClearForBidiUpdate" answers false. From there every later slot is set to NotInstalled
        // as well, whatever it has.
        bool clearing = false;
        for (const Ref<Feature>& slot : slots) {
            if (!clearing) {
                TypedValue ignored{};
                clearing = !slot->childTyped(u"ClearForBidiUpdate", &ignored);
            }
            if (clearing) {
                selectOption(slot.get(), kNotInstalled);
            }
        }
        return S_OK;
    }
    if (n != u"getOption" && n != u"install" && n != u"uninstall") {
        return S_FALSE;
    }
    std::u16string id = optionIdArgument(params);
    if (id.empty()) {
        return E_INVALIDARG;
    }
    // The slots that offer the option, found before any of them changes.
    std::vector<std::pair<Ref<Feature>, Ref<Feature>>> offering;
    for (const Ref<Feature>& slot : slots) {
        for (const Ref<Feature>& option : optionsOf(slot.get())) {
            if (textEquals(option.get(), u"optionId", id)) {
                offering.emplace_back(slot, option);
                // Only the first option with that id in each slot counts.
                break;
            }
        }
    }
    // getOption sets the result once per offering slot, so the last offering slot's option is the
    // one left. install and uninstall act on every offering slot in turn, and all three methods
    // answer S_FALSE whatever their outcome.
    for (auto& [slot, option] : offering) {
        if (n == u"getOption") {
            if (IxsObjectProxy* proxy = featureProxy(option.get())) {
                params->setObject(proxy);
            }
        } else if (n == u"install") {
            install(slot.get(), option->name(), 0);
        } else {
            uninstall(slot.get(), 0);
        }
    }
    return S_FALSE;
}

} // namespace tavui
