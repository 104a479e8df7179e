#include "harness/HostSettings.h"

#include "harness/RegistrySettings.h"

#include <tvp/RegularFile.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <stdexcept>

namespace harness {

namespace {

int32_t parseKey(const std::string& key, const char* section) {
    errno = 0;
    char* end = nullptr;
    long value = std::strtol(key.c_str(), &end, 10);
    if (key.empty() || *end != '\0' || errno == ERANGE || value < INT32_MIN || value > INT32_MAX) {
        throw std::runtime_error(std::string("\"") + section + "\": key \"" + key + "\" is not a number");
    }
    return static_cast<int32_t>(value);
}

// A settings file holds a few config values, feature values and registry keys; far less than this.
constexpr uint64_t kMaxSettingsBytes = uint64_t(16) << 20;

enum class ConfigShape { kText, kNumber, kEither };

// The kinds the engine asks for know their shape; a kind it does not ask for may be either, so that a
// test can answer whatever it probes.
ConfigShape shapeOf(int32_t kind) {
    switch (kind) {
    case kTavConfigDocumentPath:
    case kTavConfigDeviceId:
    case kTavConfigViewName:
    case kTavConfigScriptPath:
    case kTavConfigRepositoryPath:
        return ConfigShape::kText;
    case kTavConfigPrinterHandle:
    case kTavConfigViewMask1:
    case kTavConfigViewMask2:
    case kTavConfigViewMask3:
    case kTavConfigViewMask4:
        return ConfigShape::kNumber;
    default:
        return ConfigShape::kEither;
    }
}

std::string joinPath(const std::string& base, const std::string& path) {
    if (base.empty() || path.empty() || path.front() == '/') {
        return path;
    }
    return base.back() == '/' ? base + path : base + "/" + path;
}

} // namespace

HostSettings HostSettings::fromJson(const nlohmann::json& document, const std::string& baseDir) {
    if (!document.is_object()) {
        throw std::runtime_error("the settings are not a JSON object");
    }
    HostSettings settings;
    settings.m_baseDir = baseDir;
    for (const auto& [section, content] : document.items()) {
        if (section == "config") {
            if (!content.is_object()) {
                throw std::runtime_error("\"config\" is not an object");
            }
            for (const auto& [key, value] : content.items()) {
                int32_t kind = parseKey(key, "config");
                const ConfigShape shape = shapeOf(kind);
                if (value.is_string() && shape != ConfigShape::kNumber) {
                    std::string text = value.get<std::string>();
                    settings.m_config[kind] = isPathKind(kind) ? joinPath(baseDir, text) : text;
                } else if (value.is_number_integer() && shape != ConfigShape::kText) {
                    // Numbers are the host's unsigned 32-bit words; a negative one is a mistake, not a
                    // word with its high bits set.
                    const bool negative = !value.is_number_unsigned() && value.get<int64_t>() < 0;
                    if (negative || value.get<uint64_t>() > UINT32_MAX) {
                        throw std::runtime_error("\"config\": value of kind " + key +
                                                 " must be a whole number from 0 to 4294967295");
                    }
                    settings.m_config[kind] = static_cast<uint32_t>(value.get<uint64_t>());
                } else {
                    throw std::runtime_error("\"config\": value of kind " + key + " must be " +
                                             (shape == ConfigShape::kText     ? "a text"
                                              : shape == ConfigShape::kNumber ? "a whole number from 0 to 4294967295"
                                                                              : "a text or a whole number"));
                }
            }
        } else if (section == "features") {
            if (!content.is_object()) {
                throw std::runtime_error("\"features\" is not an object");
            }
            for (const auto& [key, value] : content.items()) {
                int32_t hid = parseKey(key, "features");
                if (!value.is_string()) {
                    throw std::runtime_error("\"features\": value of host id " + key +
                                             " is not a value text");
                }
                settings.m_features[hid] = value.get<std::string>();
            }
        } else if (section == "printerData") {
            if (!content.is_object()) {
                throw std::runtime_error("\"printerData\" is not an object");
            }
            settings.m_printerData = content;
        } else if (section == "registry") {
            // Checked now, so that a section of the wrong shape is reported with the other faults of the
            // file rather than when a host applies it.
            try {
                validateRegistrySettings(content);
            } catch (const std::invalid_argument& e) {
                throw std::runtime_error(e.what());
            }
            settings.m_registry = content;
        } else {
            throw std::runtime_error("unknown section \"" + section + "\"");
        }
    }
    return settings;
}

HostSettings HostSettings::fromFile(const std::string& path) {
    tvp::RegularFile file;
    std::string text;
    if (!file.open(path, kMaxSettingsBytes) || !file.readAll(text)) {
        throw std::runtime_error(path + ": cannot be read: " + file.reason());
    }
    nlohmann::json document = nlohmann::json::parse(text, nullptr, false);
    if (document.is_discarded()) {
        throw std::runtime_error(path + ": not valid JSON");
    }
    size_t slash = path.find_last_of('/');
    std::string baseDir =
        slash == std::string::npos ? std::string(".") : path.substr(0, slash == 0 ? 1 : slash);
    try {
        return fromJson(document, baseDir);
    } catch (const std::runtime_error& e) {
        throw std::runtime_error(path + ": " + e.what());
    }
}

} // namespace harness
