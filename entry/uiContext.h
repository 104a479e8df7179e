// The engine context a host obtains from getDevIC: the resolver stack through which the engine asks the
// host, the property-sheet requests that start, show and end an engine, the feature root and its
// transaction levels. It is the feature model's host.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <tavui/host.h>

#include "features/ModelHost.h"
#include "features/TransactionRecords.h"

namespace tavui {

class Feature;

class uiContext final : public iContext, public ModelHost {
public:
    uiContext();
    uiContext(const uiContext&) = delete;
    uiContext& operator=(const uiContext&) = delete;

    int32_t retain() override;
    int32_t release() override;
    int32_t reserved2(uintptr_t, uintptr_t) override { return 0; }
    int32_t reserved3(uintptr_t, uintptr_t, uintptr_t) override { return 0; }
    int32_t documentSheet(PROPSHEETUI_INFO* info, LPARAM param) override;
    int32_t deviceSheet(PROPSHEETUI_INFO* info, LPARAM param) override;
    int32_t pushResolver(Resolver resolver, void* contextWord) override;
    void* popResolver() override;
    int32_t resolve(PropertyRequest* request) override;
    iFeature* featureRoot() override;
    iFeature* createProperty(const char16_t* name, int32_t kind, int32_t valueType) override;
    int32_t openTransaction() override;
    int32_t evalTransaction() override;
    int32_t undoTransaction() override;
    int32_t closeTransaction() override;

    // ModelHost.
    iContext* hostContext() override { return this; }
    Feature* getConfig(TavConfigKind kind, int32_t valueType) override;
    int32_t transactionLevel() const override { return m_transactionLevel; }
    TransactionPhase transactionPhase() const override { return m_transactionPhase; }
    TransactionRecords& transactionRecords() override { return m_records; }

    // The printer handle (Config kind 5), asked once and then cached.
    HANDLE printerHandle();

    size_t resolverCount() const { return m_resolvers.size(); }
    const std::string& documentPath() const { return m_documentPath; }
    // Installs a loaded feature model: takes a reference to the root and gives it this context.
    void setFeatureRoot(Feature* root);
    Feature* loadedRoot() const { return m_featureRoot; }

    // The permission flag of a sheet request: 1 unless the document header's fMode has
    // DM_NOPERMISSION (document variant) or the device header's Flags has DPS_NOPERMISSION.
    static bool permissionFlag(bool documentVariant, LPARAM param);

private:
    ~uiContext();

    struct ResolverEntry {
        Resolver function;
        void* contextWord;
    };

    int32_t sheet(bool documentVariant, PROPSHEETUI_INFO* info, LPARAM param);
    int32_t dispatch(bool documentVariant, PROPSHEETUI_INFO* info, LPARAM param);
    int32_t showStep(bool documentVariant, PROPSHEETUI_INFO* info, LPARAM param);
    // Brings up an engine for the first init request; 0 on success.
    int32_t startEngine();
    // Loads the feature model when it is not loaded; 0 on success.
    int32_t loadFeatures();
    // Ends the running engine (feature model first); the context stays.
    void endEngine();
    bool engineRunning() const { return m_engineRunning; }
    void releaseRoot();
    // Runs the three phases of an evaluation; answers how many changed values the host did not take.
    int32_t runEvaluation();

    int32_t m_refs = 1;
    std::string m_documentPath;
    Feature* m_featureRoot = nullptr;
    std::vector<ResolverEntry> m_resolvers;
    int32_t m_transactionLevel = -1;
    TransactionPhase m_transactionPhase = kPhaseOpen;
    TransactionRecords m_records;
    HANDLE m_printerHandle = nullptr;
    bool m_engineRunning = false;
    bool m_permission = true;
};

} // namespace tavui
