// A host driver module for tests and the tavui program: it answers Config kinds from a table, keeps
// feature values by host id as value texts, runs named procedure handlers, fills in children on demand,
// and records every request it receives, in order. It uses only the public host contract.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <tavui/host.h>
#include <tvp/testing/printers.h>

namespace harness {

class HostSettings;

class TestHost {
public:
    // One request as the host saw it.
    struct Request {
        int32_t id;
        int32_t operation;
        void* contextWord;
        std::u16string featureName;
        bool answered;
    };

    // A child the host appends when a feature asks for its children.
    struct ChildSpec {
        std::u16string name;
        int32_t kind;
        int32_t valueType;
        int32_t hid;
    };

    using Procedure = std::function<int32_t(iFeature* feature)>;

    TestHost();
    explicit TestHost(const HostSettings& settings);
    ~TestHost();
    TestHost(const TestHost&) = delete;
    TestHost& operator=(const TestHost&) = delete;

    // Pushes this host's resolver onto the context (the host must outlive the registration) and keeps
    // the context for createProperty when children are filled in.
    void attach(iContext* context);
    // Pops the top resolver, which is this host's when hosts detach in the reverse order of attaching.
    void detach();
    iContext* context() const { return m_context; }

    void setConfigText(int32_t kind, const std::u16string& text);
    void setConfigNumber(int32_t kind, uint32_t number);
    void removeConfig(int32_t kind);

    void setFeatureText(int32_t hid, const std::u16string& text);
    void removeFeature(int32_t hid);
    std::optional<std::u16string> featureText(int32_t hid) const;

    // Operation 2 on a feature of that name runs the handler; its answer is the request's answer.
    void setProcedure(const std::u16string& featureName, Procedure procedure);
    // Operation 3 on a feature of that host id appends these children (through its child iterator).
    void setChildren(int32_t hid, std::vector<ChildSpec> children);

    const std::vector<Request>& requests() const { return m_requests; }
    void clearRequests() { m_requests.clear(); }

    // The value's text form (numbers in decimal, booleans true/false, texts as they are, features by
    // name, arrays as their elements' texts joined by ","); nullopt when it cannot be read.
    static std::optional<std::u16string> valueText(iFeature* feature);

    // The resolver function pushed by attach; contextWord is the TestHost.
    static int32_t resolver(void* contextWord, PropertyRequest* request);

private:
    int32_t answer(PropertyRequest* request);
    int32_t answerConfig(PropertyRequest* request);
    int32_t giveValue(PropertyRequest* request);
    int32_t takeValue(PropertyRequest* request);
    int32_t runProcedure(PropertyRequest* request);
    int32_t fillChildren(PropertyRequest* request);

    struct ConfigEntry {
        bool isText;
        std::u16string text;
        uint32_t number;
    };

    iContext* m_context = nullptr;
    bool m_attached = false;
    std::map<int32_t, ConfigEntry> m_config;
    std::map<int32_t, std::u16string> m_features;
    std::map<std::u16string, Procedure> m_procedures;
    std::map<int32_t, std::vector<ChildSpec>> m_children;
    // What the settings defined in the platform for the host's life.
    HANDLE m_printer{nullptr};
    std::optional<tvp::UserLocale> m_previousLocale;
    std::vector<Request> m_requests;
};

} // namespace harness
