/*
 * Resolves labels through the chain with hot-key conversion turned on.
 */
#include "resources/Provider.h"

namespace tavui {

bool Provider::resolve(std::u16string_view text, std::u16string& out) {
    return m_chain.resolveText(text, out, true);
}

} // namespace tavui
