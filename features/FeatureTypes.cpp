/*
 * Holds two constant tables and answers look-ups over them by linear scan. The feature type table
 * maps each "type" name to the class kind and value type it makes, and a second table names the
 * value types that no type name makes. Every look-up returns the first matching entry, so table
 * order settles ties. Names for value types come first from plain-kind entries, then from the
 * second table, and otherwise "?".
 */
#include "features/FeatureTypes.h"

#include <tavui/host.h>

namespace tavui {

namespace {

// Several entries share a value type but differ in kind: kTavFeature is made by both "option_list"
// and "feat". Only "feat" is plain, so it is the name valueTypeName gives that code.
constexpr FeatureType kFeatureTypes[] = {
    {u"long", kTavPlain, kTavLong},
    {u"short", kTavPlain, kTavShort},
    {u"bool", kTavPlain, kTavBool},
    {u"string", kTavPlain, kTavString},
    {u"option_list", kTavOptionList, kTavFeature},
    {u"installable_option_list", kTavInstallableOptionList, kTavNone},
    {u"feat", kTavPlain, kTavFeature},
    {u"ulong", kTavPlain, kTavULong},
    {u"ushort", kTavPlain, kTavUShort},
    {u"device", kTavDevice, kTavNone},
    {u"property_ref", kTavPropertyReference, kTavNone},
    {u"feature_ref", kTavFeatureReference, kTavNone},
    {u"proc", kTavProcedure, kTavShort},
    {u"expr", kTavExpression, kTavBool},
    {u"constraint", kTavConstraint, kTavBool},
    {u"bin", kTavPlain, kTavBinary},
    {u"long_array", kTavPlain, kTavLongArray},
    {u"short_array", kTavPlain, kTavShortArray},
    {u"bool_array", kTavPlain, kTavBoolArray},
    {u"string_array", kTavPlain, kTavStringArray},
    {u"feat_array", kTavPlain, kTavFeatureArray},
};

// Value types that no "type" text makes: values made by hosts and scripts, and the option values of
// option lists.
struct ValueTypeName {
    int32_t valueType;
    const char16_t* name;
};
constexpr ValueTypeName kOtherValueTypes[] = {
    {kTavNone, u"none"},
    {kTavOption, u"option"},
    {kTavULongArray, u"ulong_array"},
    {kTavUShortArray, u"ushort_array"},
    {kTavOptionArray, u"option_array"},
    {kTavLong64, u"long64"},
    {kTavULong64, u"ulong64"},
};

} // namespace

std::span<const FeatureType> featureTypes() {
    return kFeatureTypes;
}

const FeatureType* findFeatureType(std::u16string_view name) {
    for (const FeatureType& type : kFeatureTypes) {
        if (name == type.name) {
            return &type;
        }
    }
    return nullptr;
}

// The plain kind is shared by most entries and none of them names it, so it answers null before
// the scan.
const char16_t* kindTypeName(int32_t kind) {
    if (kind == kTavPlain) {
        return nullptr;
    }
    for (const FeatureType& type : kFeatureTypes) {
        if (type.kind == kind) {
            // The view wraps a string literal, so its data is null-terminated and can be returned
            // as a C string.
            return type.name.data();
        }
    }
    return nullptr;
}

const char16_t* valueTypeName(int32_t valueType) {
    for (const FeatureType& type : kFeatureTypes) {
        // Only plain entries count here. For example, kTavNone skips "device" and the other
        // reference kinds and is named "none" from the second table.
        if (type.kind == kTavPlain && type.valueType == valueType) {
            return type.name.data();
        }
    }
    for (const ValueTypeName& other : kOtherValueTypes) {
        if (other.valueType == valueType) {
            return other.name;
        }
    }
    return u"?";
}

} // namespace tavui
