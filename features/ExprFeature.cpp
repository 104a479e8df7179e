#include "features/ExprFeature.h"

#include <cstring>
#include <memory>

#include <tvp/text.h>

#include "features/Ref.h"
#include "features/ScopedFlag.h"
#include "features/ValueFactory.h"

namespace tavui {

namespace {

// Expressions read other expressions' values, which evaluates those in turn. A chain of evaluations
// deeper than any sensible description fails instead of exhausting the stack.
constexpr int kMaxEvaluationDepth = 256;
int g_evaluationDepth = 0;

// Marks an expression as evaluating and counts the depth of nested evaluations.
struct EvaluationScope {
    explicit EvaluationScope(bool& flag) : m_flag(flag) { ++g_evaluationDepth; }
    ~EvaluationScope() { --g_evaluationDepth; }
    ScopedFlag m_flag;
};

struct OperatorName {
    const char16_t* text;
    int32_t code;
};

constexpr OperatorName kOperators[] = {
    {u"EQ", ExprFeature::kEq},     {u"NEQ", ExprFeature::kNeq}, {u"GT", ExprFeature::kGt},
    {u"GTEQ", ExprFeature::kGtEq}, {u"LT", ExprFeature::kLt},   {u"LTEQ", ExprFeature::kLtEq},
    {u"AND", ExprFeature::kAnd},   {u"OR", ExprFeature::kOr},
};

// -1, 0 or 1 as a is below, equal to or above b.
template <class T> int order(T a, T b) {
    return a < b ? -1 : (b < a ? 1 : 0);
}

bool applyOperator(int32_t op, int ordering) {
    switch (op) {
    case ExprFeature::kEq:
        return ordering == 0;
    case ExprFeature::kNeq:
        return ordering != 0;
    case ExprFeature::kGt:
        return ordering > 0;
    case ExprFeature::kGtEq:
        return ordering >= 0;
    case ExprFeature::kLt:
        return ordering < 0;
    case ExprFeature::kLtEq:
        return ordering <= 0;
    default:
        return false;
    }
}

int textOrder(const char16_t* value, const std::u16string& constant) {
    int c = tvp::u16cmp(value ? value : u"", constant.c_str());
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

} // namespace

ExprFeature::ExprFeature(const char16_t* name, const char16_t* featurePath, const char16_t* subfeature,
                         const char16_t* constant, const char16_t* op)
    : Feature(name, kTavBool, nullptr), m_path(featurePath ? featurePath : u""),
      m_subfeature(subfeature ? subfeature : u""), m_hasSubfeature(subfeature != nullptr),
      m_constantText(constant ? constant : u""), m_opText(op ? op : u""), m_op(operatorCode(op)) {}

int32_t ExprFeature::operatorCode(const char16_t* text) {
    if (!text) {
        return kUnknownOp;
    }
    for (const OperatorName& entry : kOperators) {
        if (tvp::u16cmp(text, entry.text) == 0) {
            return entry.code;
        }
    }
    return kUnknownOp;
}

const char16_t* ExprFeature::operatorText(int32_t code) {
    for (const OperatorName& entry : kOperators) {
        if (entry.code == code) {
            return entry.text;
        }
    }
    return nullptr;
}

Feature* ExprFeature::makeEmptyCopy() {
    return new ExprFeature(name(), m_path.c_str(), m_hasSubfeature ? m_subfeature.c_str() : nullptr,
                           m_constantText.c_str(), m_opText.c_str());
}

// ---- wiring

void ExprFeature::resolve() {
    // The compared feature is never a resolved reference (those stand for their target), so the
    // registration lives in its own list; the qualified calls keep it there even when an unresolved
    // reference has been resolved since.
    if (m_compared) {
        m_compared->Feature::removeListener(this);
        m_compared = nullptr;
    }
    m_constantType = kTavNone;
    Feature* found = m_path.empty() ? nullptr : fromInterface(find(m_path.c_str()));
    if (!found) {
        return;
    }
    // A path that ends at a reference compares the target: listening and the end of the compared
    // feature (relation 2) then concern the same object.
    m_compared = found->lookupBase();
    m_compared->Feature::addListener(this);
}

void ExprFeature::prepare() {
    m_constantType = kTavNone;
    iValue* value = comparedValue();
    if (!value) {
        return;
    }
    int32_t type = value->type();
    switch (type) {
    case kTavLong:
    case kTavULong:
    case kTavShort:
    case kTavUShort:
    case kTavBool: {
        // The constant follows the text rules of a value of the compared type: base-10 numbers with the
        // 16-bit ranges enforced, and "true" in any case for booleans.
        std::unique_ptr<iValueBase, ValueDeleter> scratch(makeValue(type, nullptr));
        auto* scratchValue = static_cast<Value*>(scratch.get());
        TypedValue::Payload payload;
        std::memset(&payload, 0, sizeof payload);
        if (scratchValue->parse(m_constantText.c_str()) != 0 || scratchValue->asRaw(&payload) != 0) {
            return;
        }
        m_constant = payload;
        m_constantType = type;
        return;
    }
    case kTavString:
    case kTavFeature:
    case kTavOption:
        m_constantType = type;
        return;
    default:
        // Binary blocks and anything else have no comparable constant.
        return;
    }
}

int32_t ExprFeature::relation(int32_t code, iFeature* sender, int32_t level) {
    switch (code) {
    case kRelationValueChanged: {
        bool result = false;
        int32_t r = evaluate(&result);
        if (r != 0) {
            return r;
        }
        store(result, false);
        return 0;
    }
    case kRelationReleased:
        if (m_compared && sender == m_compared) {
            // Without its input the expression has no truth any more: the stored result goes, and the
            // next read fails as an unresolved comparison does.
            m_compared = nullptr;
            m_constantType = kTavNone;
            dropValue();
        }
        return Feature::relation(code, sender, level);
    case kRelationResolve:
        if (isComparison()) {
            resolve();
            if (!m_compared) {
                return 0;
            }
            return Feature::relation(code, sender, level);
        }
        Feature::relation(code, sender, level);
        if (isCombination()) {
            listenToChildExpressions();
        }
        return 0;
    case kRelationPrepare:
        if (isComparison()) {
            // References are resolved in document order, so a path that leads to or through a reference
            // further down the description could not be followed yet; by now every reference is.
            if (!m_compared || m_compared->lookupBase() != m_compared) {
                resolve();
            }
            if (!m_compared) {
                return 0;
            }
            prepare();
            if (m_constantType == kTavNone) {
                return 0;
            }
        }
        return Feature::relation(code, sender, level);
    default:
        return Feature::relation(code, sender, level);
    }
}

// ---- evaluation

iValue* ExprFeature::comparedValue() {
    if (!m_compared) {
        return nullptr;
    }
    iValue* value = m_compared->value();
    if (!value || !m_hasSubfeature) {
        return value;
    }
    if (value->type() != kTavFeature) {
        return nullptr;
    }
    iFeature* referenced = nullptr;
    if (value->asFeature(&referenced) != 0 || !referenced) {
        return nullptr;
    }
    iFeature* child = referenced->find(m_subfeature.c_str());
    return child ? child->value() : nullptr;
}

int32_t ExprFeature::evaluate(bool* out) {
    if (!out) {
        return 1;
    }
    // A value that leads back to this expression, directly or through others, cannot be computed.
    if (m_evaluating || g_evaluationDepth >= kMaxEvaluationDepth) {
        return 1;
    }
    Ref<Feature> hold(this);
    EvaluationScope scope(m_evaluating);
    if (isComparison()) {
        return compare(out);
    }
    if (isCombination()) {
        return combine(out);
    }
    // An operator text that names none of the eight operators has nothing to compute. Such an
    // expression reads false rather than failing, so that a constraint holding it still has a value and
    // the misspelt test simply never triggers; it does not listen to anything either.
    *out = false;
    return 0;
}

int32_t ExprFeature::combine(bool* out) {
    bool result = false;
    int32_t count = presentChildCount();
    for (int32_t i = 0; i < count; ++i) {
        iFeature* child = childAt(i);
        if (!child || child->kind() != kTavExpression) {
            continue;
        }
        iValue* value = child->value();
        bool childTrue = false;
        // A child that cannot be read counts as false, as it does for a constraint: an AND is not true
        // because one of its parts has no value.
        if (!value || value->asBool(&childTrue) != 0) {
            childTrue = false;
        }
        result = childTrue;
        if (m_op == kOr && result) {
            break;
        }
        if (m_op == kAnd && !result) {
            break;
        }
    }
    *out = result;
    return 0;
}

int32_t ExprFeature::compare(bool* out) {
    if (!m_compared || m_constantType == kTavNone) {
        return 1;
    }
    iValue* value = comparedValue();
    if (!value) {
        return 1;
    }
    int ordering = 0;
    switch (m_constantType) {
    case kTavLong: {
        int32_t v = 0;
        if (value->asLong(&v) != 0) {
            return 1;
        }
        ordering = order(v, m_constant.l);
        break;
    }
    case kTavULong: {
        uint32_t v = 0;
        if (value->asULong(&v) != 0) {
            return 1;
        }
        ordering = order(v, m_constant.ul);
        break;
    }
    case kTavShort: {
        int16_t v = 0;
        if (value->asShort(&v) != 0) {
            return 1;
        }
        ordering = order(v, m_constant.s);
        break;
    }
    case kTavUShort: {
        uint16_t v = 0;
        if (value->asUShort(&v) != 0) {
            return 1;
        }
        ordering = order(v, m_constant.us);
        break;
    }
    case kTavBool: {
        bool v = false;
        if (value->asBool(&v) != 0) {
            return 1;
        }
        ordering = order<uint8_t>(v ? 1 : 0, m_constant.b);
        break;
    }
    case kTavString: {
        const char16_t* v = nullptr;
        if (value->asText(&v) != 0) {
            return 1;
        }
        ordering = textOrder(v, m_constantText);
        break;
    }
    case kTavFeature:
    case kTavOption: {
        // An option list compares the name of the option it refers to.
        iFeature* v = nullptr;
        if (value->asFeature(&v) != 0 || !v) {
            return 1;
        }
        ordering = textOrder(v->name(), m_constantText);
        break;
    }
    default:
        return 1;
    }
    *out = applyOperator(m_op, ordering);
    return 0;
}

void ExprFeature::store(bool result, bool silent) {
    iValue* v = value();
    if (!v) {
        return;
    }
    if (!silent) {
        v->assignBool(result);
        return;
    }
    bool previous = v->setSilent(true);
    v->assignBool(result);
    if (value() == v) {
        v->setSilent(previous);
    }
}

int32_t ExprFeature::notify(OwnerNotice notice, void* data, bool hostApply) {
    if (notice != kNoticeNeedData) {
        return Feature::notify(notice, data, hostApply);
    }
    bool result = false;
    int32_t r = evaluate(&result);
    if (r != 0) {
        return r;
    }
    store(result, true);
    return 0;
}

} // namespace tavui
