// The settings file of the test host:
//   {"config": {"0": "ui.xml", "1": "DeviceId", "20": 1},
//    "features": {"12": "5", "13": "Letter"},
//    "printer": {"name": "Office", "port": "USB001", "driver": "Sample", "attributes": 2048},
//    "printerData": {"LangId": 1031, "Manufacturer": "Acme", "SWEnable": [1]},
//    "user": {"langId": 1031, "decimalSeparator": ",", "thousandSeparator": ".", "country": 49},
//    "registry": {...}}
// Config values by kind (a string for the text kinds, a number for the numeric kinds), feature values
// by host id as value texts, the printer and its data by name (a number is a REG_DWORD, a text a REG_SZ,
// a list of bytes a REG_BINARY), the user's locale, and a registry section kept as it is for the
// platform registry. The path kinds (0 the UI document, 3 the script file, 4 the resource repository)
// are taken relative to the settings file's folder when they are relative.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <variant>

#include <nlohmann/json.hpp>

#include <tavui/host.h>

namespace harness {

class HostSettings {
public:
    // A text (UTF-8) or a number.
    using ConfigValue = std::variant<std::string, uint32_t>;

    struct Printer {
        std::string name{"tavui printer"};
        std::string port;
        std::string driver;
        uint32_t attributes{0};
    };
    struct User {
        uint16_t langId{1033};
        std::string decimalSeparator{"."};
        std::string thousandSeparator{","};
        int32_t country{1};
    };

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
    // Present when the file has a "printer" or a "printerData" section.
    const std::optional<Printer>& printer() const { return m_printer; }
    const std::optional<User>& user() const { return m_user; }
    const nlohmann::json& registry() const { return m_registry; }
    const std::string& baseDir() const { return m_baseDir; }

private:
    std::map<int32_t, ConfigValue> m_config;
    std::map<int32_t, std::string> m_features;
    nlohmann::json m_printerData = nlohmann::json::object();
    std::optional<Printer> m_printer;
    std::optional<User> m_user;
    nlohmann::json m_registry = nlohmann::json::object();
    std::string m_baseDir;
};

} // namespace harness
