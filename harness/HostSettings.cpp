#include "harness/HostSettings.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <sstream>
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
                if (value.is_string()) {
                    std::string text = value.get<std::string>();
                    settings.m_config[kind] = isPathKind(kind) ? joinPath(baseDir, text) : text;
                } else if (value.is_number_integer()) {
                    int64_t number = value.get<int64_t>();
                    if (number < INT32_MIN || number > static_cast<int64_t>(UINT32_MAX)) {
                        throw std::runtime_error("\"config\": value of kind " + key + " is out of range");
                    }
                    settings.m_config[kind] = static_cast<uint32_t>(number);
                } else {
                    throw std::runtime_error("\"config\": value of kind " + key +
                                             " is neither a string nor a whole number");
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
            settings.m_registry = content;
        } else {
            throw std::runtime_error("unknown section \"" + section + "\"");
        }
    }
    return settings;
}

HostSettings HostSettings::fromFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw std::runtime_error(path + ": cannot be read");
    }
    std::stringstream text;
    text << in.rdbuf();
    nlohmann::json document = nlohmann::json::parse(text.str(), nullptr, false);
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
