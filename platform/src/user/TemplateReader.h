// A little-endian reader of a template in memory (dialog and menu templates) that refuses every read
// past the size it was given.
#pragma once

#include <windows.h>

#include <cstddef>
#include <string>
#include <vector>

namespace tvp::user {

class TemplateReader {
public:
    TemplateReader(const BYTE* data, size_t size) : m_data(data), m_size(size) {}

    bool peekWord(WORD& out) const {
        if (m_pos > m_size || m_size - m_pos < 2) {
            return false;
        }
        out = WORD(m_data[m_pos] | m_data[m_pos + 1] << 8);
        return true;
    }
    bool word(WORD& out) {
        if (!peekWord(out)) {
            return false;
        }
        m_pos += 2;
        return true;
    }
    bool dword(DWORD& out) {
        WORD lo;
        WORD hi;
        if (!word(lo) || !word(hi)) {
            return false;
        }
        out = DWORD(lo) | DWORD(hi) << 16;
        return true;
    }
    bool shortValue(short& out) {
        WORD w;
        if (!word(w)) {
            return false;
        }
        out = short(w);
        return true;
    }
    bool byte(BYTE& out) {
        if (m_pos >= m_size) {
            return false;
        }
        out = m_data[m_pos++];
        return true;
    }
    // A string ending with a zero WORD, which is read but not kept.
    bool string(std::u16string& out) {
        out.clear();
        for (;;) {
            WORD c;
            if (!word(c)) {
                return false;
            }
            if (c == 0) {
                return true;
            }
            out.push_back(char16_t(c));
        }
    }
    // To the next DWORD boundary from the template's start; false when that lies past the end.
    bool align4() {
        size_t aligned = (m_pos + 3) & ~size_t(3);
        if (aligned > m_size) {
            return false;
        }
        m_pos = aligned;
        return true;
    }
    bool skip(size_t n) {
        if (n > m_size - m_pos) {
            return false;
        }
        m_pos += n;
        return true;
    }
    bool bytes(size_t n, std::vector<BYTE>& out) {
        if (n > m_size - m_pos) {
            return false;
        }
        out.assign(m_data + m_pos, m_data + m_pos + n);
        m_pos += n;
        return true;
    }

private:
    const BYTE* m_data;
    size_t m_size;
    size_t m_pos{0};
};

} // namespace tvp::user
