// Which script object a feature shows to scripts: made on the feature's first request for it.
#pragma once

#include <cstdint>

#include "features/iModScriptObject.h"

namespace tavui {

class Feature;

// A new script object (count 1) for the feature, chosen by the kind of the feature's class (procedures,
// constraints, installable option lists and option lists pass theirs, every other class 0) and its value
// type.
iModScriptObject* makeScriptObject(Feature* feature, int32_t kind, int32_t valueType);

// The kind a feature's class passes to makeScriptObject.
int32_t scriptObjectKind(Feature* feature);

} // namespace tavui
