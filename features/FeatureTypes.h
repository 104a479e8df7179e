// The feature type table: the "type" names of the feature description with the class kind and the
// value type each one makes, and the names by which features and values are shown.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace tavui {

struct FeatureType {
    std::u16string_view name;
    int32_t kind;
    int32_t valueType;
};

// Every entry in table order (the order in which a "type" text is looked up).
std::span<const FeatureType> featureTypes();
// The entry of a "type" text (exact, first match), or null.
const FeatureType* findFeatureType(std::u16string_view name);
// The type name that makes a feature class of this kind ("device", "option_list", ...); null for the
// plain kind and unknown kinds.
const char16_t* kindTypeName(int32_t kind);
// The name of a value type: the type name that makes a plain feature of it where the table has one,
// otherwise the value's own name ("none", "option", "long64", ...); "?" for an unknown code.
const char16_t* valueTypeName(int32_t valueType);

} // namespace tavui
