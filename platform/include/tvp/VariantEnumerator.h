// An IEnumVARIANT over a copy of a list of variants, taken when it is made: what a collection's
// _newEnum hands out when later changes to the collection must not reach a running enumeration.
#pragma once

#include <tvp/export.h>

#include <oaidl.h>

#include <cstddef>

namespace tvp {

// Copies `count` variants (VariantCopyInd: references are followed) into a new enumerator with one
// reference. E_INVALIDARG without an output place or with items missing; a failed copy's code.
TVP_EXPORT HRESULT createVariantEnumerator(const VARIANT* items, size_t count, IEnumVARIANT** enumerator);

} // namespace tvp
