/*
 * Holds a feature's text as an owned UTF-16 string and hands it out as UTF-16, narrow text, a raw
 * payload or script parameters. storeText is the only place the text is set, and it drops the
 * cached narrow copy so that asNarrowText rebuilds it from the new text.
 */
#include "features/StringValue.h"

#include <cstring>

#include <tvp/codepage.h>
#include <winerror.h>

#include "features/VariantParams.h"
#include "script/IxsParameters.h"

namespace tavui {

void StringValue::storeText(std::u16string text) {
    m_text = std::move(text);
    m_narrow.clear();
    m_hasNarrow = false;
    m_set = true;
}

int32_t StringValue::parse(const char16_t* text) {
    // Null parses as empty, and parsing tells the owner nothing, unlike assignText.
    storeText(text ? text : u"");
    return 0;
}

iValueBase* StringValue::clone(iFeature* owner) {
    auto* copy = new StringValue(ownerOf(owner));
    // An unset source gives an unset copy, whose first read then asks its own owner for data.
    if (m_set) {
        copy->storeText(m_text);
    }
    return copy;
}

int32_t StringValue::asRaw(TypedValue::Payload* out) {
    if (int32_t r = beginRead(out)) {
        return r;
    }
    // Zeroing first leaves every other payload member empty; the text pointer lasts only until the
    // text is next replaced.
    std::memset(out, 0, sizeof *out);
    out->text = m_text.c_str();
    return 0;
}

int32_t StringValue::toParams(IxsParameters* params) {
    if (int32_t r = beginRead(params)) {
        return r;
    }
    return params->setString(m_text.c_str());
}

int32_t StringValue::asNarrowText(const char** out) {
    if (int32_t r = beginRead(out)) {
        return r;
    }
    // The narrow copy is built once per text and reused until storeText drops it.
    if (!m_hasNarrow) {
        m_narrow = tvp::toNarrow(m_text);
        m_hasNarrow = true;
    }
    *out = m_narrow.c_str();
    return 0;
}

int32_t StringValue::asText(const char16_t** out) {
    if (int32_t r = beginRead(out)) {
        return r;
    }
    *out = m_text.c_str();
    return 0;
}

int32_t StringValue::assignTyped(const TypedValue::Payload* payload, int32_t typeCode) {
    // A wrong type code throws "Invalid Type"; a null payload answers 1.
    if (!checkTyped(payload, typeCode, kTavString)) {
        return 1;
    }
    return assignText(payload->text);
}

int32_t StringValue::assignText(const char16_t* text) {
    // Copy first: the new text may point into the current one.
    std::u16string copy = text ? text : u"";
    TypedValue::Payload p;
    std::memset(&p, 0, sizeof p);
    p.text = copy.c_str();
    // A non-zero answer vetoes the change: the old text stays and that code is returned.
    int32_t r = notifyBefore(p);
    if (r != 0) {
        return r;
    }
    storeText(std::move(copy));
    notifyAfter();
    return 0;
}

int32_t StringValue::assignFromParams(IxsParameters* params) {
    if (!params) {
        return 1;
    }
    std::u16string text;
    int32_t r = variantParams::getText(params, &text);
    if (r != 0) {
        return r;
    }
    return assignText(text.c_str());
}

int32_t StringValue::acceptsParams(IxsParameters* params) {
    if (!params) {
        return 1;
    }
    std::u16string text;
    // Only checks that the parameters yield text; nothing is stored or announced.
    return variantParams::getText(params, &text);
}

} // namespace tavui
