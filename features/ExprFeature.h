// An expression: a boolean feature that compares another feature's value with a constant, or combines
// its own child expressions with AND or OR. It listens to what it depends on and recomputes when told,
// so its value is read like any other boolean feature.
#pragma once

#include <string>

#include "features/Feature.h"

namespace tavui {

class ExprFeature : public Feature {
public:
    // Operator codes of the "op" texts; kUnknownOp stands for a text that names none of them.
    enum Op : int32_t {
        kEq = 0,
        kNeq = 1,
        kGt = 2,
        kGtEq = 3,
        kLt = 4,
        kLtEq = 5,
        kAnd = 6,
        kOr = 7,
        kUnknownOp = -1,
    };

    // featurePath: the compared feature's path from this expression; subfeature: the name of a child of
    // the feature the compared value refers to (null: none); constant: the comparison constant;
    // op: the operator's text.
    ExprFeature(const char16_t* name, const char16_t* featurePath, const char16_t* subfeature,
                const char16_t* constant, const char16_t* op);

    int32_t kind() override { return kTavExpression; }
    int32_t relation(int32_t code, iFeature* sender, int32_t level) override;
    int32_t notify(OwnerNotice notice, void* data, bool hostApply) override;

    // Computes the expression's truth without storing it; 0 on success, else the failure code (1).
    int32_t evaluate(bool* out);

    // The code of an operator text; kUnknownOp for anything else (a null text included).
    static int32_t operatorCode(const char16_t* text);
    static const char16_t* operatorText(int32_t code);

    bool isComparison() const { return m_op >= kEq && m_op <= kLtEq; }
    bool isCombination() const { return m_op == kAnd || m_op == kOr; }
    int32_t op() const { return m_op; }
    const std::u16string& opText() const { return m_opText; }
    const std::u16string& comparedPath() const { return m_path; }
    const std::u16string& subfeature() const { return m_subfeature; }
    bool hasSubfeature() const { return m_hasSubfeature; }
    const std::u16string& constantText() const { return m_constantText; }
    // The resolved compared feature (the target when the path leads to a reference), or null.
    Feature* compared() const { return m_compared; }
    // The constant's type once prepared; 0 while unprepared or refused.
    int32_t constantType() const { return m_constantType; }

protected:
    Feature* makeEmptyCopy() override;

private:
    void resolve();
    void prepare();
    // The value a comparison reads, or null when a step fails (reading the compared feature's value to
    // follow a sub-feature may ask the host).
    iValue* comparedValue();
    int32_t compare(bool* out);
    int32_t combine(bool* out);
    // Stores the result, silently or with the notifications of an ordinary change.
    void store(bool result, bool silent);

    std::u16string m_path;
    std::u16string m_subfeature;
    bool m_hasSubfeature = false;
    std::u16string m_constantText;
    std::u16string m_opText;
    int32_t m_op = kUnknownOp;
    Feature* m_compared = nullptr; // not counted: relation 2 tells this expression when it ends
    int32_t m_constantType = kTavNone;
    TypedValue::Payload m_constant{};
    bool m_evaluating = false;
};

} // namespace tavui
