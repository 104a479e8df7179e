#include "entry/uiContext.h"

#include "entry/TypeLibraryFile.h"

#include <exception>

#include <objbase.h>
#include <winddiui.h>

#include "features/DevFeature.h"
#include "features/Feature.h"
#include "features/FeatureFactory.h"
#include "features/FeatureReader.h"
#include "features/Ref.h"

namespace tavui {

uiContext::uiContext() {
    acquireTypeLibrary();
}

uiContext::~uiContext() {
    releaseRoot();
    if (m_engineRunning) {
        m_engineRunning = false;
        CoUninitialize();
    }
    releaseTypeLibrary();
}

int32_t uiContext::retain() {
    return ++m_refs;
}

int32_t uiContext::release() {
    if (m_refs > 1) {
        return --m_refs;
    }
    delete this;
    return 0;
}

// ---- resolvers

int32_t uiContext::pushResolver(Resolver resolver, void* contextWord) {
    m_resolvers.push_back({resolver, contextWord});
    return static_cast<int32_t>(m_resolvers.size());
}

void* uiContext::popResolver() {
    if (m_resolvers.empty()) {
        return nullptr;
    }
    void* word = m_resolvers.back().contextWord;
    m_resolvers.pop_back();
    return word;
}

int32_t uiContext::resolve(PropertyRequest* request) {
    if (!request) {
        return 1;
    }
    int32_t result = 1;
    size_t next = m_resolvers.size();
    while (next > 0) {
        // A resolver may push or pop resolvers while it runs; the walk continues below the entry it
        // called, within the stack as it is now.
        size_t index = std::min(next, m_resolvers.size());
        if (index == 0) {
            break;
        }
        --index;
        ResolverEntry entry = m_resolvers[index];
        request->contextWord = entry.contextWord;
        result = entry.function ? entry.function(entry.contextWord, request) : 1;
        if (result == 0) {
            break;
        }
        next = index;
    }
    return result;
}

Feature* uiContext::getConfig(TavConfigKind kind, int32_t valueType) {
    Ref<Feature> config = Ref<Feature>::adopt(new Feature(u"Config", valueType, nullptr));
    PropertyRequest request{kind, kTavGiveValue, nullptr, config.get()};
    if (resolve(&request) != 0) {
        return nullptr;
    }
    return config.detach();
}

HANDLE uiContext::printerHandle() {
    if (m_printerHandle) {
        return m_printerHandle;
    }
    Ref<Feature> config = Ref<Feature>::adopt(getConfig(kTavConfigPrinterHandle, kTavULong));
    uint32_t handle = 0;
    if (config && config->value()->asULong(&handle) == 0) {
        m_printerHandle = reinterpret_cast<HANDLE>(static_cast<uintptr_t>(handle));
    }
    return m_printerHandle;
}

// ---- property sheets

bool uiContext::permissionFlag(bool documentVariant, LPARAM param) {
    if (!param) {
        return true;
    }
    if (documentVariant) {
        auto* header = reinterpret_cast<const DOCUMENTPROPERTYHEADER*>(param);
        return (header->fMode & DM_NOPERMISSION) == 0;
    }
    auto* header = reinterpret_cast<const DEVICEPROPERTYHEADER*>(param);
    return (header->Flags & DPS_NOPERMISSION) == 0;
}

int32_t uiContext::documentSheet(PROPSHEETUI_INFO* info, LPARAM param) {
    return sheet(true, info, param);
}

int32_t uiContext::deviceSheet(PROPSHEETUI_INFO* info, LPARAM param) {
    return sheet(false, info, param);
}

int32_t uiContext::sheet(bool documentVariant, PROPSHEETUI_INFO* info, LPARAM param) {
    // Nothing may escape to the host: every failure becomes the answer 1.
    try {
        return dispatch(documentVariant, info, param);
    } catch (...) {
        return 1;
    }
}

int32_t uiContext::dispatch(bool documentVariant, PROPSHEETUI_INFO* info, LPARAM param) {
    if (!info) {
        return 1;
    }
    switch (info->Reason) {
    case PROPSHEETUI_REASON_INIT:
        return showStep(documentVariant, info, param);
    case PROPSHEETUI_REASON_DESTROY:
        endEngine();
        return 0;
    case PROPSHEETUI_REASON_GET_INFO_HEADER:
    case PROPSHEETUI_REASON_SET_RESULT:
        return 0;
    default:
        return 1;
    }
}

int32_t uiContext::showStep(bool documentVariant, PROPSHEETUI_INFO* info, LPARAM param) {
    CoInitialize(nullptr);
    if (!m_engineRunning) {
        if (startEngine() != 0) {
            // No engine came up: the request leaves the thread's COM state as it found it.
            CoUninitialize();
            return 1;
        }
        m_engineRunning = true;
        m_permission = permissionFlag(documentVariant, param);
        if (loadFeatures() != 0) {
            return 1;
        }
    }
    return 0;
}

int32_t uiContext::startEngine() {
    // Bringing up an engine needs the UI document reader and the view builder; a library without
    // them cannot show a view, so start-up fails.
    return 1;
}

int32_t uiContext::loadFeatures() {
    if (m_featureRoot) {
        return 0;
    }
    Ref<Feature> deviceId = Ref<Feature>::adopt(getConfig(kTavConfigDeviceId, kTavString));
    if (!deviceId) {
        return 1;
    }
    const char16_t* id = nullptr;
    if (deviceId->value()->asText(&id) != 0) {
        return 1;
    }
    Ref<Feature> root;
    try {
        root = Ref<Feature>::adopt(readFeatures(m_documentPath.c_str(), id, this));
    } catch (const std::exception&) {
        // Running out of memory half-way leaves no model rather than half of one.
        return 1;
    }
    if (!root) {
        return 1;
    }
    setFeatureRoot(root.get());
    prepareFeatureModel(root.get());
    return 0;
}

void uiContext::endEngine() {
    releaseRoot();
    m_engineRunning = false;
    CoUninitialize();
}

void uiContext::setFeatureRoot(Feature* root) {
    if (root) {
        root->retain();
    }
    releaseRoot();
    m_featureRoot = root;
    if (auto* device = dynamic_cast<DevFeature*>(root)) {
        device->setHost(this);
    }
}

void uiContext::releaseRoot() {
    Feature* root = std::exchange(m_featureRoot, nullptr);
    if (!root) {
        return;
    }
    m_records.clear();
    // A host may still hold the tree; it must not reach a context that is gone.
    if (auto* device = dynamic_cast<DevFeature*>(root)) {
        device->setHost(nullptr);
    }
    root->release();
}

iFeature* uiContext::featureRoot() {
    if (!m_featureRoot) {
        loadFeatures();
    }
    return m_featureRoot;
}

iFeature* uiContext::createProperty(const char16_t* name, int32_t kind, int32_t valueType) {
    return makeFeature(name, kind, valueType, nullptr);
}

// ---- transactions

int32_t uiContext::openTransaction() {
    ++m_transactionLevel;
    m_transactionPhase = kPhaseOpen;
    return m_transactionLevel;
}

int32_t uiContext::runEvaluation() {
    Ref<Feature> root(m_featureRoot);
    int32_t pending = 0;
    for (TransactionPhase pass : {kPhaseApply, kPhaseListeners, kPhaseScriptEvents}) {
        m_transactionPhase = pass;
        // A handler of the script phase may close the level; the phases that remain have nothing
        // left to do then.
        int32_t failed = m_records.runPass(root.get(), m_transactionLevel, pass);
        if (pass == kPhaseApply) {
            pending = failed;
        }
    }
    m_transactionPhase = kPhaseOpen;
    return pending;
}

int32_t uiContext::evalTransaction() {
    if (!m_featureRoot || m_transactionLevel == -1) {
        return 0;
    }
    // 1 when the host did not take some changed value: it stays pending for the next evaluation.
    return runEvaluation() == 0 ? 0 : 1;
}

int32_t uiContext::undoTransaction() {
    if (!m_featureRoot || m_transactionLevel == -1) {
        return 0;
    }
    Ref<Feature> root(m_featureRoot);
    m_transactionPhase = kPhaseUndo;
    m_records.runPass(root.get(), m_transactionLevel, kPhaseUndo);
    return runEvaluation() == 0 ? 0 : 1;
}

int32_t uiContext::closeTransaction() {
    if (m_transactionLevel < 0) {
        return m_transactionLevel;
    }
    if (m_featureRoot) {
        Ref<Feature> root(m_featureRoot);
        m_transactionPhase = kPhaseClose;
        m_records.close(root.get(), m_transactionLevel);
        m_transactionPhase = kPhaseOpen;
    }
    return --m_transactionLevel;
}

} // namespace tavui
