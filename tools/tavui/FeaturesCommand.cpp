// tavui features UI-DOCUMENT --device ID [--settings FILE] [--set PATH=TEXT ...] [--script FILE] [--json]:
// loads one device's feature tree through the engine's description reader with the test host as host,
// wires it up as start-up does, applies each --set as a script would outside a transaction, runs the
// JScript file given with --script (the root under the device id and "FeatureContext" published, and
// echo(...) printing a line), and prints the tree with every value, the truth of expressions and
// constraints, and the requests the host received.
#include "tools/tavui/Command.h"

#include <cstdio>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include <tvp/testing/MessageBoxPolicy.h>
#include <tvp/text.h>
#include <winuser.h>

#include "entry/uiContext.h"
#include "features/ConstraintFeature.h"
#include "features/DevFeature.h"
#include "features/ExprFeature.h"
#include "features/Feature.h"
#include "features/FeatureReader.h"
#include "features/FeatureRef.h"
#include "features/FeatureTypes.h"
#include "features/InstOptListFeature.h"
#include "features/OptListFeature.h"
#include "features/ProcFeature.h"
#include "features/PropertyRef.h"
#include "features/Ref.h"
#include "features/Value.h"
#include "features/ValueArray.h"
#include "features/ValueFactory.h"
#include "features/script/FeatureScriptRunner.h"
#include "harness/HostSettings.h"
#include "harness/TestHost.h"
#include "view/TvXmlDocument.h"

using namespace tavui;

namespace {

// Written to standard error after any argument error, before runFeatures returns 2.
const char kUsage[] = "usage: tavui features UI-DOCUMENT --device ID [--settings FILE] [--set PATH=TEXT ...] "
                      "[--script FILE] [--json]\n";

// Filled by parseArguments; document and device are required, and each other field may stay empty.
struct Options {
    std::string document;
    std::string device;
    std::string settings;
    // (PATH, TEXT) pairs in command-line order, split at the first '=', so TEXT may itself hold
    // '='.
    std::vector<std::pair<std::string, std::string>> sets;
    std::string script;
    bool json{false};
};

// What a script run left: the lines it echoed and its errors.
struct ScriptRun {
    // True only when the runner opened; it stays false when the file could not be read or held NUL
    // bytes, and either case makes the command exit 1.
    bool ran{false};
    std::vector<std::u16string> output;
    std::vector<FeatureScriptRunner::ScriptError> errors;
};

// One feature as shown: what the JSON node holds, plus the notes the text form adds.
struct Node {
    std::u16string name;
    std::u16string className;
    int32_t kind{0};
    // Defaults only; describe overwrites every numeric field from the feature.
    int32_t hid{-1};
    int32_t valueType{0};
    // Set for a value array or a scalar value whose type is not kTavNone, even when reading it
    // then fails.
    bool hasValue{false};
    // Empty while hasValue is set means the read failed and `error` holds its code; both empty
    // means the feature has no value type.
    std::optional<std::u16string> value;
    std::optional<int32_t> error;
    // Text form only; toJson leaves out note, className and childrenCut.
    std::u16string note;
    // Set when this feature's base is already shown above it, so its children are not listed.
    bool childrenCut{false};
    std::vector<Node> children;
};

// Every diagnostic goes to standard error with the command's prefix, keeping standard output for
// the tree or the JSON.
void fail(const std::string& message) {
    std::fprintf(stderr, "tavui features: %s\n", message.c_str());
}

std::string utf8(const std::u16string& text) {
    return tvp::toUtf8(text);
}

// ---- value texts

std::u16string hex(const uint8_t* data, uint32_t length) {
    // Two lowercase digits per byte, high nibble first: bytes 0x0A, 0xFF give "0aff".
    static const char16_t kDigits[] = u"0123456789abcdef";
    std::u16string text;
    text.reserve(size_t(length) * 2);
    for (uint32_t i = 0; i < length; ++i) {
        text += kDigits[data[i] >> 4];
        text += kDigits[data[i] & 0xF];
    }
    return text;
}

// Gives an empty text for an interface that is not an engine Feature.
std::u16string pathOf(iFeature* feature) {
    Feature* f = Feature::fromInterface(feature);
    return f ? f->pathFromRoot() : std::u16string();
}

// The text of one scalar value, or the read's failure code.
std::optional<std::u16string> scalarText(iValue* value, int32_t* error) {
    // An engine Value is switched on ownCode(); any other iValue on type().
    auto* engineValue = dynamic_cast<Value*>(value);
    int32_t code = engineValue ? engineValue->ownCode() : value->type();
    // Starts as a failure code, so a type code no case handles returns nullopt with error 1.
    int32_t r = 1;
    std::u16string text;
    switch (code) {
    case kTavLong: {
        int32_t v = 0;
        r = value->asLong(&v);
        text = tvp::toU16(v);
        break;
    }
    case kTavULong: {
        uint32_t v = 0;
        r = value->asULong(&v);
        text = tvp::toU16(v);
        break;
    }
    case kTavShort: {
        int16_t v = 0;
        r = value->asShort(&v);
        text = tvp::toU16(v);
        break;
    }
    case kTavUShort: {
        uint16_t v = 0;
        r = value->asUShort(&v);
        text = tvp::toU16(v);
        break;
    }
    case kTavBool: {
        bool v = false;
        r = value->asBool(&v);
        text = v ? u"true" : u"false";
        break;
    }
    case kTavString: {
        const char16_t* v = nullptr;
        r = value->asText(&v);
        // A null text pointer reads as an empty string, not an error.
        text = v ? v : u"";
        break;
    }
    case kTavBinary: {
        const uint8_t* data = nullptr;
        uint32_t length = 0;
        r = value->asBinary(&data, &length);
        text = data ? hex(data, length) : u"";
        break;
    }
    // Feature and option values show the path from the root of the feature they hold, or "" when
    // none.
    case kTavFeature:
    case kTavOption: {
        iFeature* v = nullptr;
        r = value->asFeature(&v);
        text = v ? pathOf(v) : u"";
        break;
    }
    case kTavLong64: {
        int64_t v = 0;
        r = value->asInt64(&v);
        text = tvp::toU16(v);
        break;
    }
    case kTavULong64: {
        uint64_t v = 0;
        r = value->asUInt64(&v);
        text = tvp::fromAscii(std::to_string(v));
        break;
    }
    default:
        break;
    }
    // A nonzero result from the accessor is handed to the caller as the error code and the text is
    // dropped.
    if (r != 0) {
        *error = r;
        return std::nullopt;
    }
    return text;
}

// Fills the node's value, or its error, or leaves it without one (a feature that has no value type).
void readValue(iFeature* feature, Node& node) {
    // Arrays are tried before the scalar value; element texts are joined with commas, so elements
    // 1, 2, 3 give "1,2,3".
    if (iValueArray* array = feature->valueArray()) {
        node.hasValue = true;
        uint32_t count = 0;
        int32_t r = array->elementCount(&count);
        if (r != 0) {
            node.error = r;
            return;
        }
        std::u16string text;
        for (uint32_t i = 0; i < count; ++i) {
            iValue* element = nullptr;
            // A null element after this call is reported as error 1.
            array->elementAt(&element, i);
            int32_t error = 0;
            std::optional<std::u16string> part = element ? scalarText(element, &error) : std::nullopt;
            // One unreadable element fails the whole array: node.value stays empty and node.error
            // is set.
            if (!part) {
                node.error = element ? error : 1;
                return;
            }
            if (i > 0) {
                text += u',';
            }
            text += *part;
        }
        node.value = text;
        return;
    }
    iValue* value = feature->value();
    // No value or a kTavNone type means no value type: hasValue stays false and neither value nor
    // error is set.
    if (!value || value->type() == kTavNone) {
        return;
    }
    node.hasValue = true;
    int32_t error = 0;
    node.value = scalarText(value, &error);
    if (!node.value) {
        node.error = error;
    }
}

// ---- the tree

// The type name of the feature's own class ("" for a plain feature): a resolved feature reference
// answers its target's kind, so the class is asked rather than the kind.
const char16_t* classNameOf(Feature* feature) {
    // Stays kTavPlain when none of the casts matches; the first matching cast decides the kind.
    int32_t kind = kTavPlain;
    if (dynamic_cast<DevFeature*>(feature)) {
        kind = kTavDevice;
    } else if (dynamic_cast<OptListFeature*>(feature)) {
        kind = kTavOptionList;
    } else if (dynamic_cast<InstOptListFeature*>(feature)) {
        kind = kTavInstallableOptionList;
    } else if (dynamic_cast<ProcFeature*>(feature)) {
        kind = kTavProcedure;
    } else if (dynamic_cast<ExprFeature*>(feature)) {
        kind = kTavExpression;
    } else if (dynamic_cast<ConstraintFeature*>(feature)) {
        kind = kTavConstraint;
    } else if (dynamic_cast<FeatureRef*>(feature)) {
        kind = kTavFeatureReference;
    } else if (dynamic_cast<PropertyRef*>(feature)) {
        kind = kTavPropertyReference;
    }
    const char16_t* name = kindTypeName(kind);
    // A kind without a type name gives "" rather than null.
    return name ? name : u"";
}

std::u16string inQuotes(const std::u16string& text) {
    return u"\"" + text + u"\"";
}

// What the text form says about an expression or a constraint besides its value.
std::u16string noteFor(Feature* feature, const Node& node) {
    // Expressions and constraints are tested on lookupBase(), feature and property references on
    // the feature itself.
    Feature* base = feature->lookupBase();
    if (auto* expr = dynamic_cast<ExprFeature*>(base)) {
        // The note names the operator text, e.g. an operator text "and" gives "and of its child
        // expressions".
        if (expr->isCombination()) {
            return expr->opText() + u" of its child expressions";
        }
        if (!expr->isComparison()) {
            return u"unknown operator " + inQuotes(expr->opText()) + u": reads false";
        }
        // For compared path P, operator "=" and constant "1" the note reads `P = "1"`, with
        // "subfeature S" after P when there is one.
        std::u16string what = expr->comparedPath();
        if (expr->hasSubfeature()) {
            what += u" subfeature " + expr->subfeature();
        }
        what += u" " + expr->opText() + u" " + inQuotes(expr->constantText());
        if (!expr->compared()) {
            return what + u"; compared feature not found";
        }
        // kTavNone as the constant's type marks a constant that did not convert; the note says so.
        if (expr->constantType() == kTavNone) {
            return what + u"; the constant does not convert to the compared value's type";
        }
        return what;
    }
    if (auto* reference = dynamic_cast<FeatureRef*>(feature)) {
        // The reference's text as read, shown in quotes when the reference did not resolve.
        std::u16string path = reference->initialText().value_or(u"");
        return reference->target() ? u"refers to " + pathOf(reference->target())
                                   : u"unresolved: " + inQuotes(path);
    }
    if (auto* reference = dynamic_cast<PropertyRef*>(feature)) {
        std::u16string path = reference->initialText().value_or(u"");
        return reference->target() ? u"shows the children of " + pathOf(reference->target())
                                   : u"unresolved: " + inQuotes(path);
    }
    if (auto* constraint = dynamic_cast<ConstraintFeature*>(base)) {
        // Uses the value text readValue left in the node, so noteFor must run after readValue; a
        // constraint whose value failed to read counts as not triggered.
        if (!node.value || *node.value != u"true") {
            return u"not triggered";
        }
        std::u16string names;
        // Names of the constraint's expressions that read true, comma separated.
        for (iFeature* expression : constraint->trueExpressions()) {
            if (!names.empty()) {
                names += u", ";
            }
            names += expression->name();
        }
        return u"TRIGGERED by " + names;
    }
    return u"";
}

class TreeReader {
public:
    // Builds the node of a feature and, depth-first, of its present children, reading values and
    // notes before the children are walked.
    Node describe(Feature* feature) {
        // Keeps the feature alive while it is described.
        Ref<Feature> hold(feature);
        Node node;
        node.name = feature->name();
        node.kind = feature->kind();
        node.hid = feature->hid();
        node.valueType = feature->valueType();
        Feature* base = feature->lookupBase();
        node.className = classNameOf(feature);
        readValue(feature, node);
        node.note = noteFor(feature, node);

        // Walking the children as the engine does asks the host to fill in a query-children feature.
        if (iPropertyIterator* walk = feature->children()) {
            // Only the walk's effect on the host is needed, so the iterator is released at once;
            // it runs before rawChildren so children the host fills in are listed.
            walk->release();
        }
        // Compared by base, so a reference and the feature it leads to count as the same feature.
        if (m_onPath.count(base)) {
            // A reference that leads back to a feature being shown would repeat it without end.
            node.childrenCut = true;
            return node;
        }
        // Inserted before recursing and erased after, so only ancestors count: a base reached
        // through two separate branches is shown in both.
        m_onPath.insert(base);
        std::vector<Ref<Feature>> children = base->rawChildren();
        for (const Ref<Feature>& child : children) {
            // Children that are not present appear in neither form.
            if (child->present()) {
                node.children.push_back(describe(child.get()));
            }
        }
        m_onPath.erase(base);
        return node;
    }

private:
    // Bases of the features on the path from the root to the one being described.
    std::set<Feature*> m_onPath;
};

// Keys in fixed order: name, kind, hid, valueType, value (null when there is none or the read
// failed), error only when set, and children always as an array.
nlohmann::ordered_json toJson(const Node& node) {
    nlohmann::ordered_json j = nlohmann::ordered_json::object();
    j["name"] = utf8(node.name);
    j["kind"] = node.kind;
    j["hid"] = node.hid;
    j["valueType"] = node.valueType;
    j["value"] = node.value ? nlohmann::ordered_json(utf8(*node.value)) : nlohmann::ordered_json(nullptr);
    if (node.error) {
        j["error"] = *node.error;
    }
    nlohmann::ordered_json children = nlohmann::ordered_json::array();
    for (const Node& child : node.children) {
        children.push_back(toJson(child));
    }
    j["children"] = std::move(children);
    return j;
}

void printText(const Node& node, int depth) {
    // Two spaces of indentation per level of depth.
    std::u16string line(size_t(depth) * 2, u' ');
    line += node.name;
    if (!node.className.empty()) {
        line += u" (" + node.className + u")";
    }
    line += u"  kind " + tvp::toU16(node.kind) + u"  hid " + tvp::toU16(node.hid) + u"  type " +
            tvp::toU16(node.valueType) + u" " + valueTypeName(node.valueType);
    if (node.value) {
        line += u"  = " + *node.value;
    } else if (node.error) {
        line += u"  no value (read fails with " + tvp::toU16(*node.error) + u")";
    }
    if (!node.note.empty()) {
        line += u"  [" + node.note + u"]";
    }
    if (node.childrenCut) {
        line += u"  (children not shown: the reference leads back to a feature above)";
    }
    std::printf("%s\n", utf8(line).c_str());
    for (const Node& child : node.children) {
        printText(child, depth + 1);
    }
}

// Text form only; codes not listed print "unknown", while the JSON form gives the raw number.
const char* operationName(int32_t operation) {
    switch (operation) {
    case kTavGiveValue:
        return "give value";
    case kTavTakeValue:
        return "take over value";
    case kTavRunProcedure:
        return "run procedure";
    case kTavFillChildren:
        return "fill in children";
    default:
        return "unknown";
    }
}

// ---- changes

// Sets the feature at path from a value text with the setter protocol a script goes through: the value
// tells its feature before and after, and the host takes the new value over at once.
bool applySet(Feature* root, const std::string& path, const std::string& text) {
    std::u16string path16 = tvp::fromUtf8(path);
    std::u16string text16 = tvp::fromUtf8(text);
    // A lone backslash names the root itself; any other path goes through the root's find.
    iFeature* target = path16 == u"\\" ? root : root->find(path16.c_str());
    if (!target) {
        fail("--set " + path + ": no feature at this path");
        return false;
    }
    if (iValueArray* array = target->valueArray()) {
        // Only an engine ValueArray with an owner can be set, since the change notices go through
        // the owner.
        auto* engineArray = dynamic_cast<ValueArray*>(array);
        ValueOwner* owner = engineArray ? engineArray->owner() : nullptr;
        if (!owner) {
            fail("--set " + path + ": the array cannot be set");
            return false;
        }
        // Keeps the owning feature alive across the notices and the parse.
        Ref<Feature> hold(owner->asFeature());
        // The parse is bracketed by a before-change and an after-change notice; its own result is
        // not checked, and both notices are sent regardless.
        owner->notify(kNoticeBeforeChange, nullptr, true);
        array->parse(text16.c_str());
        owner->notify(kNoticeAfterChange, nullptr, true);
        return true;
    }
    auto* value = dynamic_cast<Value*>(target->value());
    if (!value || value->ownCode() == kTavNone) {
        fail("--set " + path + ": the feature has no value");
        return false;
    }
    Ref<Feature> hold(value->owner() ? value->owner()->asFeature() : nullptr);
    // The text is read by a value of the same class and owner, so that it follows the same rules
    // (a feature path resolved from the owner, an option found among the owner's options).
    std::unique_ptr<iValueBase, ValueDeleter> scratch(makeValue(value->ownCode(), value->owner()));
    // The scratch value is used as an engine Value to parse the text and read its raw payload.
    auto* parsed = static_cast<Value*>(scratch.get());
    TypedValue::Payload payload{};
    // A text that does not parse, or whose raw payload cannot be read, is refused before the
    // feature's value is touched.
    if (parsed->parse(text16.c_str()) != 0 || parsed->asRaw(&payload) != 0) {
        fail("--set " + path + ": \"" + text + "\" is not a value of type " +
             utf8(valueTypeName(value->ownCode())));
        return false;
    }
    // Host-apply mode is on only for this assignment; its earlier state is put back once the
    // assignment returns or throws a TavTextException.
    bool previous = value->setHostApply(true);
    int32_t r = 0;
    try {
        r = value->assignTyped(&payload, value->ownCode());
    } catch (const TavTextException&) {
        r = 1;
    }
    value->setHostApply(previous);
    // A nonzero code from the assignment, or 1 for a caught TavTextException, is reported with the
    // code in parentheses.
    if (r != 0) {
        fail("--set " + path + ": the feature refused \"" + text + "\" (" + std::to_string(r) + ")");
        return false;
    }
    return true;
}

// ---- scripts

// Runs the script file over the model. The levels it leaves open are evaluated and closed at the end,
// and reported as an error of the script.
ScriptRun runScript(const std::string& path, uiContext* context, Feature* root, const std::u16string& device) {
    ScriptRun run;
    std::string bytes;
    try {
        bytes = tavcli::readInputFile(path, tavcli::kMaxTextFileBytes);
    } catch (const std::exception& e) {
        run.errors.push_back({0, tvp::fromUtf8(e.what()), u""});
        return run;
    }
    // A UTF-8 byte order mark at the start is dropped before the NUL check and the conversion.
    if (bytes.rfind("\xEF\xBB\xBF", 0) == 0) {
        bytes.erase(0, 3);
    }
    // Any NUL byte rejects the file before a runner is created.
    if (bytes.find('\0') != std::string::npos) {
        run.errors.push_back({0, tvp::fromUtf8(path + ": not a script (the file holds NUL bytes)"), u""});
        return run;
    }
    FeatureScriptRunner runner;
    // If open fails, `ran` stays false, but close, output and errors are still collected.
    if (runner.open(context, root, device)) {
        run.ran = true;
        runner.run(tvp::fromUtf8(bytes), 1);
    }
    // close gives the count of transaction levels left open; a positive count adds one error,
    // which makes the command exit 1.
    int32_t left = runner.close();
    run.output = runner.output();
    run.errors = runner.errors();
    if (left > 0) {
        run.errors.push_back({0,
                              u"the script left " + tvp::toU16(left) +
                                  u" transaction level(s) open; they were evaluated and closed at its end",
                              u""});
    }
    return run;
}

// Each error as an object of line, text and source; the echoed lines are carried separately under
// "scriptOutput".
nlohmann::ordered_json scriptJson(const ScriptRun& run) {
    nlohmann::ordered_json errors = nlohmann::ordered_json::array();
    for (const auto& error : run.errors) {
        errors.push_back({{"line", error.line}, {"text", utf8(error.text)}, {"source", utf8(error.source)}});
    }
    return errors;
}

// ---- the command

bool parseArguments(const std::vector<std::string>& args, Options& options) {
    // Options may come in any order and may mix with the document argument; an option given twice
    // keeps its last value.
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Accepts FLAG=VALUE, or FLAG with its value in the next argument (advancing i past it);
        // FLAG as the last argument gives false, so it ends as an unknown or incomplete option.
        auto takeValue = [&](const char* flag, std::string& out) {
            std::string prefix = std::string(flag) + "=";
            if (arg.rfind(prefix, 0) == 0) {
                out = arg.substr(prefix.size());
                return true;
            }
            if (arg == flag && i + 1 < args.size()) {
                out = args[++i];
                return true;
            }
            return false;
        };
        std::string value;
        if (arg == "--json") {
            options.json = true;
        } else if (arg.rfind("--device", 0) == 0 && takeValue("--device", value)) {
            options.device = value;
        } else if (arg.rfind("--settings", 0) == 0 && takeValue("--settings", value)) {
            options.settings = value;
        } else if (arg.rfind("--script", 0) == 0 && takeValue("--script", value)) {
            options.script = value;
        } else if (arg.rfind("--set", 0) == 0 && arg.rfind("--settings", 0) != 0 &&
                   takeValue("--set", value)) {
            size_t equals = value.find('=');
            // An empty PATH is refused; an empty TEXT is kept, so "--set a=" sets a from "".
            if (equals == std::string::npos || equals == 0) {
                fail("--set needs PATH=TEXT, got \"" + value + "\"");
                return false;
            }
            options.sets.emplace_back(value.substr(0, equals), value.substr(equals + 1));
        } else if (!arg.empty() && arg[0] == '-') {
            fail("unknown or incomplete option " + arg);
            return false;
        } else if (options.document.empty()) {
            options.document = arg;
        } else {
            fail("more than one UI document given");
            return false;
        }
    }
    // A missing document is reported before a missing device.
    if (options.document.empty() || options.device.empty()) {
        fail(options.document.empty() ? "no UI document given" : "no --device given");
        return false;
    }
    return true;
}

// Why the reader returned nothing.
void explainMissingModel(const Options& options) {
    // The document is loaded again only to tell a load failure from a missing device, since
    // readFeatures returns no reason.
    TvXmlDocument document;
    std::string failure;
    if (!tavcli::loadUiDocument(document, options.document, failure)) {
        fail(failure);
        return;
    }
    fail("no \"Document\" element of " + options.document + " holds a \"DEVICE\" with id \"" +
         options.device + "\"");
}

// Exit codes: 2 for bad arguments; 1 for no engine context, no model, a refused --set, or a script
// that did not run or reported errors; 0 otherwise.
int runFeatures(const std::vector<std::string>& args) {
    Options options;
    if (!parseArguments(args, options)) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    std::unique_ptr<harness::TestHost> host;
    if (options.settings.empty()) {
        host = std::make_unique<harness::TestHost>();
    } else {
        host = std::make_unique<harness::TestHost>(harness::HostSettings::fromFile(options.settings));
    }
    std::u16string device = tvp::fromUtf8(options.device);
    // The document path and device id go to the host's configuration before the host is attached
    // and the model is read.
    host->setConfigText(kTavConfigDocumentPath, tvp::fromUtf8(options.document));
    host->setConfigText(kTavConfigDeviceId, device);

    // Message boxes of the reader go to standard error; the default button answers them.
    tvp::MessageBoxPolicy::Scope boxes;
    // Each box is reported as "caption: text" and answered with its default button, so the reader
    // never waits for input.
    tvp::MessageBoxPolicy::setCallback([](const tvp::MessageBoxCall& call) {
        fail(utf8(call.caption) + ": " + utf8(call.text));
        return tvp::MessageBoxPolicy::defaultButtonOf(call.style);
    });

    // The context obtained here is released at the end, after the host detaches.
    auto* context = static_cast<uiContext*>(getDevIC());
    if (!context) {
        fail("no engine context");
        return 1;
    }
    // Attached before the model is read, so the recorded requests include those made while
    // reading, setting, scripting and walking the tree.
    host->attach(context);
    int status = 0;
    {
        Ref<Feature> root =
            Ref<Feature>::adopt(readFeatures(options.document.c_str(), device.c_str(), context));
        if (!root) {
            explainMissingModel(options);
            status = 1;
        } else {
            // The root is published and the model prepared before any --set, so sets and the
            // script work on a wired-up model.
            context->setFeatureRoot(root.get());
            prepareFeatureModel(root.get());
            // Applied in command-line order; the first failure stops the rest and, through status,
            // skips the script and the tree.
            for (const auto& [path, text] : options.sets) {
                if (!applySet(root.get(), path, text)) {
                    status = 1;
                    break;
                }
            }
        }
        ScriptRun script;
        // The script runs only when the model was read and every --set succeeded.
        if (status == 0 && !options.script.empty()) {
            script = runScript(options.script, context, root.get(), device);
            // The echoed lines come first in the text form (the JSON form carries them); errors go to
            // standard error in both.
            if (!options.json) {
                for (const auto& line : script.output) {
                    std::printf("%s\n", utf8(line).c_str());
                }
            }
            for (const auto& error : script.errors) {
                std::string where = error.line ? " at line " + std::to_string(error.line) : std::string();
                fail("script error" + where + ": " + utf8(error.text) +
                     (error.source.empty() ? std::string() : "\n    " + utf8(error.source)));
            }
        }
        if (status == 0) {
            // Read after the sets and the script, so the tree shows their effects; the request
            // list taken next also holds requests made by this walk.
            Node tree = TreeReader().describe(root.get());
            const auto& requests = host->requests();
            if (options.json) {
                nlohmann::ordered_json out = nlohmann::ordered_json::object();
                out["device"] = options.device;
                out["root"] = toJson(tree);
                nlohmann::ordered_json list = nlohmann::ordered_json::array();
                for (const auto& request : requests) {
                    // JSON requests give only id and operation number; the text form adds the
                    // operation's name, the feature name and whether it was answered.
                    list.push_back({{"id", request.id}, {"operation", request.operation}});
                }
                out["hostRequests"] = std::move(list);
                if (!options.script.empty()) {
                    nlohmann::ordered_json lines = nlohmann::ordered_json::array();
                    for (const auto& line : script.output) {
                        lines.push_back(utf8(line));
                    }
                    out["scriptOutput"] = std::move(lines);
                    out["scriptErrors"] = scriptJson(script);
                }
                std::printf("%s\n", out.dump(2).c_str());
            } else {
                std::printf("device %s of %s\n", options.device.c_str(), options.document.c_str());
                printText(tree, 0);
                std::printf("host requests: %zu\n", requests.size());
                for (const auto& request : requests) {
                    std::printf("  id %d  operation %d (%s)  %s  %s\n", request.id, request.operation,
                                operationName(request.operation), utf8(request.featureName).c_str(),
                                request.answered ? "answered" : "not answered");
                }
            }
            // A failed script sets exit status 1 only after the tree has been printed.
            if (!options.script.empty() && (!script.ran || !script.errors.empty())) {
                status = 1;
            }
        }
    }
    host->detach();
    context->release();
    return status;
}

// Built during static initialization, which adds "features" to the list tavcli::commands() returns
// without any other file naming it.
const tavcli::CommandRegistration kRegistration({
    "features",
    "features UI-DOCUMENT --device ID [--settings FILE] [--set PATH=TEXT ...] [--script FILE] [--json]    show a "
    "device's feature tree with values, constraint truths and host requests, after an optional feature script",
    runFeatures,
});

} // namespace
