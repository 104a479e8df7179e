// The settings file of the test host:
//   {"config": {"0": "ui.xml", "1": "DeviceId", "20": 1},
//    "features": {"12": "5", "13": "Letter"},
//    "printerData": {"LangId": 1031},
//    "registry": {...}}
// Config values by kind (a string for the text kinds, a number for the numeric kinds), feature values
// by host id as value texts, printer data by name, and a registry section kept as it is for the
// platform registry. The path kinds (0 the UI document, 3 the script file, 4 the resource repository)
// are taken relative to the settings file's folder when they are relative.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <variant>

#include <nlohmann/json.hpp>

#include <tavui/host.h>

namespace harness {

class HostSettings {
public:
    // A text (UTF-8) or a number.
    using ConfigValue = std::variant<std::string, uint32_t>;

    // Reads and checks the file; throws std::runtime_error naming the file and the fault.
    static HostSettings fromFile(const std::string& path);
    // Checks the document; relative path kinds are resolved against baseDir (unchanged when empty).
    static HostSettings fromJson(const nlohmann::json& document, const std::string& baseDir);

    static bool isPathKind(int32_t kind) {
        return kind == kTavConfigDocumentPath || kind == kTavConfigScriptPath || kind == kTavConfigRepositoryPath;
    }

    const std::map<int32_t, ConfigValue>& config() const { return m_config; }
    const std::map<int32_t, std::string>& features() const { return m_features; }
    const nlohmann::json& printerData() const { return m_printerData; }
    const nlohmann::json& registry() const { return m_registry; }
    const std::string& baseDir() const { return m_baseDir; }

private:
    std::map<int32_t, ConfigValue> m_config;
    std::map<int32_t, std::string> m_features;
    nlohmann::json m_printerData = nlohmann::json::object();
    nlohmann::json m_registry = nlohmann::json::object();
    std::string m_baseDir;
};

} // namespace harness
