/*
 * Answers engine requests from in-memory tables: configuration kinds, feature texts by host id,
 * procedure handlers by feature name and child lists by host id. The settings constructor fills
 * these tables and can define a printer and a user locale in the test platform, which the
 * destructor undoes after detaching. attach pushes the static resolver with this host as its
 * context word; each call then reaches answer, which logs the request, dispatches it by operation
 * and marks it answered when the handler returns 0.
 */
#include "harness/TestHost.h"

#include <tvp/testing/printers.h>
#include <tvp/text.h>

#include "harness/HostSettings.h"

namespace harness {

TestHost::TestHost() = default;

TestHost::TestHost(const HostSettings& settings) {
    for (const auto& [kind, value] : settings.config()) {
        if (const auto* text = std::get_if<std::string>(&value)) {
            setConfigText(kind, tvp::fromUtf8(*text));
        } else {
            setConfigNumber(kind, std::get<uint32_t>(value));
        }
    }
    for (const auto& [hid, text] : settings.features()) {
        setFeatureText(hid, tvp::fromUtf8(text));
    }
    if (const auto& printer = settings.printer()) {
        tvp::PrinterDefinition definition;
        definition.name = tvp::fromUtf8(printer->name);
        definition.ports = tvp::fromUtf8(printer->port);
        definition.driver = tvp::fromUtf8(printer->driver);
        definition.attributes = printer->attributes;
        // operator[] creates the driver-data table even when the settings hold no items, so a
        // defined printer has that key in every case.
        auto& data = definition.data[tvp::kPrinterDriverData];
        for (const auto& [name, value] : settings.printerData().items()) {
            const std::u16string key = tvp::fromUtf8(name);
            // Strings become text entries, arrays become binary blocks of their bytes, and every
            // other value is read as a DWORD.
            if (value.is_string()) {
                data[key] = tvp::printerText(tvp::fromUtf8(value.get<std::string>()));
            } else if (value.is_array()) {
                data[key] = tvp::printerBinary(value.get<std::vector<BYTE>>());
            } else {
                data[key] = tvp::printerDword(value.get<DWORD>());
            }
        }
        m_printer = tvp::definePrinter(definition);
        // The printer handle is what the host answers for it, unless the settings answer otherwise.
        if (!m_config.count(kTavConfigPrinterHandle)) {
            setConfigNumber(kTavConfigPrinterHandle, uint32_t(reinterpret_cast<uintptr_t>(m_printer)));
        }
    }
    if (const auto& user = settings.user()) {
        tvp::UserLocale locale;
        locale.langId = user->langId;
        locale.decimalSeparator = tvp::fromUtf8(user->decimalSeparator);
        locale.thousandSeparator = tvp::fromUtf8(user->thousandSeparator);
        locale.country = user->country;
        // What setUserLocale answers is kept and handed back to it by the destructor.
        m_previousLocale = tvp::setUserLocale(locale);
    }
}

TestHost::~TestHost() {
    // Detaching first stops the engine from reaching this host through its resolver while the
    // platform state is undone.
    detach();
    if (m_printer) {
        tvp::removePrinter(m_printer);
    }
    if (m_previousLocale) {
        tvp::setUserLocale(*m_previousLocale);
    }
}

void TestHost::attach(iContext* context) {
    // Any earlier registration is popped first; a null context leaves the host detached.
    detach();
    if (!context) {
        return;
    }
    m_context = context;
    m_context->pushResolver(&TestHost::resolver, this);
    m_attached = true;
}

void TestHost::detach() {
    if (!m_attached || !m_context) {
        return;
    }
    // Resolvers go away in the reverse order of their pushing, so this host's entry is the top one.
    m_context->popResolver();
    m_attached = false;
    m_context = nullptr;
}

void TestHost::setConfigText(int32_t kind, const std::u16string& text) {
    m_config[kind] = ConfigEntry{true, text, 0};
}

void TestHost::setConfigNumber(int32_t kind, uint32_t number) {
    m_config[kind] = ConfigEntry{false, u"", number};
}

void TestHost::removeConfig(int32_t kind) {
    m_config.erase(kind);
}

void TestHost::setFeatureText(int32_t hid, const std::u16string& text) {
    m_features[hid] = text;
}

void TestHost::removeFeature(int32_t hid) {
    m_features.erase(hid);
}

std::optional<std::u16string> TestHost::featureText(int32_t hid) const {
    auto it = m_features.find(hid);
    if (it == m_features.end()) {
        return std::nullopt;
    }
    return it->second;
}

void TestHost::setProcedure(const std::u16string& featureName, Procedure procedure) {
    m_procedures[featureName] = std::move(procedure);
}

void TestHost::setChildren(int32_t hid, std::vector<ChildSpec> children) {
    m_children[hid] = std::move(children);
}

int32_t TestHost::resolver(void* contextWord, PropertyRequest* request) {
    auto* host = static_cast<TestHost*>(contextWord);
    if (!host || !request) {
        // 1 means not dealt with, so a null host or request passes on to the resolver pushed
        // before.
        return 1;
    }
    return host->answer(request);
}

int32_t TestHost::answer(PropertyRequest* request) {
    std::u16string name;
    if (request->property && request->property->name()) {
        name = request->property->name();
    }
    // The entry is found again by index, which stays valid if the vector grows while this request
    // is answered.
    size_t index = m_requests.size();
    m_requests.push_back(Request{request->id, request->operation, request->contextWord, name, false});
    int32_t result = 1;
    if (request->property) {
        // Only giving a value to a feature named Config uses the config table; other operations on
        // it go through the switch.
        if (name == u"Config" && request->operation == kTavGiveValue) {
            result = answerConfig(request);
        } else {
            switch (request->operation) {
            case kTavGiveValue:
                result = giveValue(request);
                break;
            case kTavTakeValue:
                result = takeValue(request);
                break;
            case kTavRunProcedure:
                result = runProcedure(request);
                break;
            case kTavFillChildren:
                result = fillChildren(request);
                break;
            default:
                break;
            }
        }
    }
    // answered is true only for result 0; unknown operations and requests without a feature stay
    // at 1.
    m_requests[index].answered = result == 0;
    return result;
}

int32_t TestHost::answerConfig(PropertyRequest* request) {
    auto it = m_config.find(request->id);
    if (it == m_config.end()) {
        return 1;
    }
    iValue* value = request->property->value();
    if (!value) {
        return 1;
    }
    // Texts are parsed as they are; a number is assigned directly to an unsigned value and
    // otherwise parsed as decimal text, so 7 becomes assignULong(7) or parse of "7".
    if (it->second.isText) {
        return value->parse(it->second.text.c_str());
    }
    if (value->type() == kTavULong) {
        return value->assignULong(it->second.number);
    }
    return value->parse(tvp::toU16(it->second.number).c_str());
}

// A scalar value parses the stored text; otherwise an array value parses the whole text, such as
// "1,2".
int32_t TestHost::giveValue(PropertyRequest* request) {
    auto it = m_features.find(request->id);
    if (it == m_features.end()) {
        return 1;
    }
    if (iValue* value = request->property->value()) {
        return value->parse(it->second.c_str());
    }
    if (iValueArray* array = request->property->valueArray()) {
        return array->parse(it->second.c_str());
    }
    return 1;
}

int32_t TestHost::takeValue(PropertyRequest* request) {
    // The text is stored under the request id whether or not one was set before; an unreadable
    // value returns 1 and stores nothing.
    std::optional<std::u16string> text = valueText(request->property);
    if (!text) {
        return 1;
    }
    m_features[request->id] = *text;
    return 0;
}

int32_t TestHost::runProcedure(PropertyRequest* request) {
    // Handlers are looked up by the feature's name, and the handler's answer becomes the request's
    // answer.
    auto it = m_procedures.find(request->property->name());
    if (it == m_procedures.end()) {
        return 1;
    }
    return it->second(request->property);
}

int32_t TestHost::fillChildren(PropertyRequest* request) {
    auto it = m_children.find(request->id);
    if (it == m_children.end() || !m_context) {
        return 1;
    }
    iPropertyIterator* children = request->property->children();
    if (!children) {
        return 1;
    }
    for (const ChildSpec& spec : it->second) {
        iFeature* child = m_context->createProperty(spec.name.c_str(), spec.kind, spec.valueType);
        // A child the context could not create is skipped and the rest are still appended; the
        // request still counts as answered.
        if (!child) {
            continue;
        }
        child->setHid(spec.hid);
        children->append(child);
        // createProperty gave count 1 and append took its own reference, so this release leaves
        // the child held by the list.
        child->release();
    }
    children->release();
    return 0;
}

namespace {

std::optional<std::u16string> scalarText(iValue* value) {
    // Types without a case here, such as binary, options and the 64-bit codes, give nullopt.
    switch (value->type()) {
    case kTavLong: {
        int32_t v = 0;
        return value->asLong(&v) == 0 ? std::optional(tvp::toU16(v)) : std::nullopt;
    }
    case kTavULong: {
        uint32_t v = 0;
        // A ULong value is read as 32-bit first, then as unsigned 64-bit, then as signed 64-bit,
        // keeping the first read that succeeds.
        if (value->asULong(&v) == 0) {
            return tvp::toU16(v);
        }
        uint64_t wide = 0;
        if (value->asUInt64(&wide) == 0) {
            return tvp::fromAscii(std::to_string(wide));
        }
        int64_t signedWide = 0;
        if (value->asInt64(&signedWide) == 0) {
            return tvp::toU16(signedWide);
        }
        return std::nullopt;
    }
    case kTavShort: {
        int16_t v = 0;
        return value->asShort(&v) == 0 ? std::optional(tvp::toU16(v)) : std::nullopt;
    }
    case kTavUShort: {
        uint16_t v = 0;
        return value->asUShort(&v) == 0 ? std::optional(tvp::toU16(v)) : std::nullopt;
    }
    case kTavBool: {
        bool v = false;
        return value->asBool(&v) == 0 ? std::optional(std::u16string(v ? u"true" : u"false")) : std::nullopt;
    }
    case kTavString: {
        const char16_t* v = nullptr;
        return value->asText(&v) == 0 ? std::optional(std::u16string(v ? v : u"")) : std::nullopt;
    }
    case kTavFeature: {
        iFeature* v = nullptr;
        if (value->asFeature(&v) != 0) {
            return std::nullopt;
        }
        return std::u16string(v && v->name() ? v->name() : u"");
    }
    default:
        return std::nullopt;
    }
}

} // namespace

std::optional<std::u16string> TestHost::valueText(iFeature* feature) {
    if (!feature) {
        return std::nullopt;
    }
    if (iValue* value = feature->value()) {
        return scalarText(value);
    }
    iValueArray* array = feature->valueArray();
    if (!array) {
        return std::nullopt;
    }
    uint32_t count = 0;
    if (array->elementCount(&count) != 0) {
        return std::nullopt;
    }
    std::u16string text;
    for (uint32_t i = 0; i < count; ++i) {
        iValue* element = nullptr;
        // The index stays below the count, so elementAt is not asked past the end; an element left
        // null makes the whole text unreadable.
        array->elementAt(&element, i);
        std::optional<std::u16string> part = element ? scalarText(element) : std::nullopt;
        if (!part) {
            return std::nullopt;
        }
        if (i > 0) {
            text += u',';
        }
        // Commas inside an element are preceded by '/' so they are not taken as separators:
        // elements "a,b" and "c" give "a/,b,c".
        for (char16_t c : *part) {
            if (c == u',') {
                text += u'/';
            }
            text += c;
        }
    }
    return text;
}

} // namespace harness
