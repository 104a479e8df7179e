/*
 * Builds HostSettings from a JSON document of named sections: config values keyed by kind number,
 * feature texts keyed by host id, a printer, its printer data, user locale values and registry
 * settings. fromFile reads the file under a size cap, parses it without exceptions, takes the
 * file's directory as the base for relative paths and hands the document to fromJson. fromJson
 * checks each section as it reads it and throws std::runtime_error at the first problem, an
 * unknown section or key included. fromFile then puts the path in front of the message.
 */
#include "harness/HostSettings.h"

#include "harness/RegistrySettings.h"

#include <tvp/RegularFile.h>
#include <tvp/text.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <stdexcept>

namespace harness {

namespace {

int32_t parseKey(const std::string& key, const char* section) {
    // errno is reset because strtol sets it only on overflow, and a leftover ERANGE would reject a
    // good key.
    errno = 0;
    char* end = nullptr;
    long value = std::strtol(key.c_str(), &end, 10);
    // Rejects an empty key, trailing characters ("12x" stops at x) and values beyond int32_t;
    // strtol itself skips leading whitespace and takes a sign, so " 7" and "-5" pass.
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

uint64_t wholeNumber(const nlohmann::json& value, const char* section, const std::string& key, uint64_t max) {
    // is_number_unsigned is false for negative numbers and for floats, so -1 and 3.5 are rejected
    // along with anything above max, which is itself allowed.
    if (!value.is_number_unsigned() || value.get<uint64_t>() > max) {
        throw std::runtime_error(std::string("\"") + section + "\": \"" + key + "\" must be a whole number from 0 to " +
                                 std::to_string(max));
    }
    return value.get<uint64_t>();
}

// A printer-data value: a number (REG_DWORD), a text (REG_SZ) or a list of bytes (REG_BINARY).
void checkPrinterData(const std::string& name, const nlohmann::json& value) {
    if (value.is_string()) {
        return;
    }
    if (value.is_number_unsigned() && value.get<uint64_t>() <= UINT32_MAX) {
        return;
    }
    if (value.is_array()) {
        // An empty array passes as a list of bytes, since the loop leaves bytes true.
        bool bytes = true;
        for (const auto& b : value) {
            bytes = bytes && b.is_number_unsigned() && b.get<uint64_t>() <= 255;
        }
        if (bytes) {
            return;
        }
    }
    throw std::runtime_error("\"printerData\": value \"" + name +
                             "\" must be a text, a whole number from 0 to 4294967295 or a list of bytes");
}

std::string joinPath(const std::string& base, const std::string& path) {
    // An empty path, an absolute one or an empty base gives the path unchanged; otherwise one
    // slash separates them: "cfg" and "doc.tav" give "cfg/doc.tav", "/" and "doc.tav" give
    // "/doc.tav".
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
    // Sections are handled in the JSON object's iteration order; each one is checked whole before
    // the next.
    for (const auto& [section, content] : document.items()) {
        if (section == "config") {
            if (!content.is_object()) {
                throw std::runtime_error("\"config\" is not an object");
            }
            for (const auto& [key, value] : content.items()) {
                // Keys that parse to the same number, such as "7" and "07", share one slot, and
                // the one iterated later wins.
                int32_t kind = parseKey(key, "config");
                const ConfigShape shape = shapeOf(kind);
                // A text is accepted unless the kind takes numbers only; kinds for which
                // isPathKind holds are joined to baseDir.
                if (value.is_string() && shape != ConfigShape::kNumber) {
                    std::string text = value.get<std::string>();
                    settings.m_config[kind] = isPathKind(kind) ? joinPath(baseDir, text) : text;
                } else if (value.is_number_integer() && shape != ConfigShape::kText) {
                    // Numbers are the host's unsigned 32-bit words; a negative one is a mistake, not a
                    // word with its high bits set.
                    const bool negative = !value.is_number_unsigned() && value.get<int64_t>() < 0;
                    // Both signed and unsigned JSON integers reach here: 4294967295 passes,
                    // 4294967296 throws.
                    if (negative || value.get<uint64_t>() > UINT32_MAX) {
                        throw std::runtime_error("\"config\": value of kind " + key +
                                                 " must be a whole number from 0 to 4294967295");
                    }
                    settings.m_config[kind] = static_cast<uint32_t>(value.get<uint64_t>());
                } else {
                    // Anything else, floats, booleans and texts for a numbers-only kind included,
                    // gets a message naming the shape the kind allows.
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
                // A feature value may be any text, the empty one included.
                settings.m_features[hid] = value.get<std::string>();
            }
        } else if (section == "printerData") {
            if (!content.is_object()) {
                throw std::runtime_error("\"printerData\" is not an object");
            }
            for (const auto& [name, value] : content.items()) {
                checkPrinterData(name, value);
            }
            // The object is stored as given once every value passed checkPrinterData. A default
            // Printer is made only when none is set, so an explicit printer section is kept in
            // either order: read before, it is not replaced here; read after, it overwrites the
            // default.
            settings.m_printerData = content;
            if (!settings.m_printer) {
                settings.m_printer = Printer{};
            }
        } else if (section == "printer") {
            if (!content.is_object()) {
                throw std::runtime_error("\"printer\" is not an object");
            }
            // Each printer section starts from a default Printer; keys left out keep their
            // defaults and unknown keys throw.
            Printer printer;
            for (const auto& [key, value] : content.items()) {
                if (key == "name" || key == "port" || key == "driver") {
                    if (!value.is_string()) {
                        throw std::runtime_error("\"printer\": \"" + key + "\" is not a text");
                    }
                    (key == "name" ? printer.name : key == "port" ? printer.port : printer.driver) = value;
                } else if (key == "attributes") {
                    printer.attributes = uint32_t(wholeNumber(value, "printer", key, UINT32_MAX));
                } else {
                    throw std::runtime_error("\"printer\": unknown key \"" + key + "\"");
                }
            }
            settings.m_printer = printer;
        } else if (section == "user") {
            if (!content.is_object()) {
                throw std::runtime_error("\"user\" is not an object");
            }
            User user;
            for (const auto& [key, value] : content.items()) {
                if (key == "langId") {
                    // langId is limited to 16 bits and country to 0 through INT32_MAX, so a
                    // negative country is rejected.
                    user.langId = uint16_t(wholeNumber(value, "user", key, 0xFFFF));
                } else if (key == "country") {
                    user.country = int32_t(wholeNumber(value, "user", key, INT32_MAX));
                } else if (key == "decimalSeparator" || key == "thousandSeparator") {
                    // The locale's separators are at most three characters.
                    if (!value.is_string() || value.get<std::string>().empty() ||
                        tvp::fromUtf8(value.get<std::string>()).size() > 3) {
                        // The length limit applies to the text after tvp::fromUtf8, not to its
                        // UTF-8 bytes; an empty text is refused too.
                        throw std::runtime_error("\"user\": \"" + key + "\" must be a text of 1 to 3 characters");
                    }
                    (key == "decimalSeparator" ? user.decimalSeparator : user.thousandSeparator) = value;
                } else {
                    throw std::runtime_error("\"user\": unknown key \"" + key + "\"");
                }
            }
            settings.m_user = user;
        } else if (section == "registry") {
            // Checked now, so that a section of the wrong shape is reported with the other faults of the
            // file rather than when a host applies it.
            try {
                // validateRegistrySettings reports with std::invalid_argument; it is rethrown as
                // std::runtime_error so callers catch one type and fromFile can prefix the path.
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
    // A file over kMaxSettingsBytes, or one that cannot be opened or read, throws with
    // RegularFile's reason.
    if (!file.open(path, kMaxSettingsBytes) || !file.readAll(text)) {
        throw std::runtime_error(path + ": cannot be read: " + file.reason());
    }
    // With false as the third argument, malformed text yields a discarded value instead of an
    // exception.
    nlohmann::json document = nlohmann::json::parse(text, nullptr, false);
    if (document.is_discarded()) {
        throw std::runtime_error(path + ": not valid JSON");
    }
    size_t slash = path.find_last_of('/');
    // The base directory is what precedes the last slash: "conf/s.json" gives "conf", "/s.json"
    // gives "/", and "s.json" with no slash gives ".".
    std::string baseDir =
        slash == std::string::npos ? std::string(".") : path.substr(0, slash == 0 ? 1 : slash);
    try {
        return fromJson(document, baseDir);
    } catch (const std::runtime_error& e) {
        throw std::runtime_error(path + ": " + e.what());
    }
}

} // namespace harness
