#include "resources/Provider.h"

bool Provider::resolve(std::u16string_view text, std::u16string& out) {
    return m_chain.resolveText(text, out, true);
}
