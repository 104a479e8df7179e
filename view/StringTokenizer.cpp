/*
 * Reads one token ahead. The constructor and each nextToken call run scan, which stores the next
 * token in m_current and sets m_position to where the following scan starts. nextToken moves the
 * stored token into m_handedOut before scanning again, so the reference it returns survives that
 * scan. hasMoreTokens only inspects this state.
 */
#include "view/StringTokenizer.h"

#include "tavui/host.h"

namespace tavui {

StringTokenizer::StringTokenizer(std::u16string text, std::u16string delimiters, bool returnDelimiters)
    : m_delimiters(delimiters.empty() ? std::u16string(u" ") : std::move(delimiters)), m_text(std::move(text)),
      m_returnDelimiters(returnDelimiters) {
    scan();
}

bool StringTokenizer::hasMoreTokens() const {
    // An empty token still counts while m_position is past the start; position -1 with nothing
    // stored ends the text.
    return !m_current.empty() || m_position > 0;
}

const std::u16string& StringTokenizer::nextToken() {
    if (!hasMoreTokens()) {
        throw TavTextException("StringTokenizer::nextToken- No tokens available");
    }
    m_handedOut = std::move(m_current);
    scan();
    return m_handedOut;
}

void StringTokenizer::scan() {
    const long n = long(m_text.size());
    const long p = m_position;
    long t = -1;
    long d = -1;
    // t and d are the first non-delimiter and the first delimiter from p; both stay -1 once the
    // text is used up.
    if (p >= 0 && p < n) {
        size_t firstToken = m_text.find_first_not_of(m_delimiters, size_t(p));
        size_t firstDelimiter = m_text.find_first_of(m_delimiters, size_t(p));
        t = firstToken == std::u16string::npos ? -1 : long(firstToken);
        d = firstDelimiter == std::u16string::npos ? -1 : long(firstDelimiter);
    }
    // Only delimiters remain: one comes back when delimiters are returned, otherwise the text ends
    // here.
    if (t == -1) {
        if (m_returnDelimiters && d != -1) {
            m_current.assign(1, m_text[size_t(d)]);
            m_position = d + 1;
        } else {
            m_current.clear();
            m_position = -1;
        }
        return;
    }
    if (d == -1) {
        m_current = m_text.substr(size_t(t));
        m_position = -1;
        return;
    }
    if (m_returnDelimiters) {
        if (d < t) {
            // A run of delimiters between two tokens gives back only its first character.
            m_current.assign(1, m_text[size_t(p)]);
            m_position = t;
        } else {
            m_current = m_text.substr(size_t(t), size_t(d - t));
            m_position = d;
        }
        return;
    }
    // Worked case: "a,,b" with "," gives "a", "", "b" here, but "a", ",", "b" when delimiters are
    // returned.
    if (d < t) {
        // Consecutive delimiters: one empty token for each delimiter after the first.
        m_current.clear();
        m_position = d + 1;
    } else {
        m_current = m_text.substr(size_t(t), size_t(d - t));
        m_position = d + 1;
    }
}

} // namespace tavui
