// The resource provider over a chain: labels resolve as the controls show them, with "#" marking the
// mnemonic. Widgets make one on the stack for the time they resolve a batch of labels.
#pragma once

#include "resources/ResourceChain.h"
#include "resources/ResourceProvider.h"

namespace tavui {

class Provider : public ResourceProvider {
public:
    explicit Provider(const ResourceChain& chain) : m_chain(chain) {}

    bool resolve(std::u16string_view text, std::u16string& out) override;

private:
    const ResourceChain& m_chain;
};

} // namespace tavui
