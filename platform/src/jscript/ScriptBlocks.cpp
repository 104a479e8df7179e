#include "ScriptBlocks.h"

#include <algorithm>

namespace tvp::js {

const ScriptBlock& ScriptBlocks::add(ULONG_PTR cookie, ULONG startLine, std::u16string text) {
    ScriptBlock& block = m_blocks.emplace_back();
    block.index = m_blocks.size() - 1;
    block.cookie = cookie;
    block.startLine = startLine;
    block.text = std::move(text);
    block.fileName = "block#" + std::to_string(block.index);
    block.lineStarts.push_back(0);
    const std::u16string& t = block.text;
    for (size_t i = 0; i < t.size(); ++i) {
        // The script compiler counts CR LF as one line break, and CR, LF, U+2028 and U+2029 alone as one.
        if (t[i] == u'\r' && i + 1 < t.size() && t[i + 1] == u'\n') {
            ++i;
            block.lineStarts.push_back(i + 1);
        } else if (t[i] == u'\r' || t[i] == u'\n' || t[i] == u'\u2028' || t[i] == u'\u2029') {
            block.lineStarts.push_back(i + 1);
        }
    }
    // Text that ends with a line break has no line after it: an error found at the end of the text
    // (an unfinished statement) belongs to the last line that holds code, not to whatever follows
    // the block in the host's file.
    if (block.lineStarts.size() > 1 && block.lineStarts.back() == t.size()) {
        block.lineStarts.pop_back();
    }
    return block;
}

const ScriptBlock* ScriptBlocks::find(std::string_view fileName) const {
    for (const ScriptBlock& block : m_blocks) {
        if (block.fileName == fileName) {
            return &block;
        }
    }
    return nullptr;
}

SourcePosition ScriptBlocks::position(const ScriptBlock& block, long lineInBlock) const {
    const long lineCount = static_cast<long>(block.lineStarts.size());
    const long line = std::clamp(lineInBlock, 1L, lineCount);
    SourcePosition pos;
    pos.cookie = block.cookie;
    pos.line = block.startLine + static_cast<ULONG>(line - 1);
    const size_t start = block.lineStarts[static_cast<size_t>(line - 1)];
    size_t end = start;
    while (end < block.text.size() && block.text[end] != u'\r' && block.text[end] != u'\n' &&
           block.text[end] != u'\u2028' && block.text[end] != u'\u2029') {
        ++end;
    }
    pos.lineText = block.text.substr(start, end - start);
    const size_t firstCode = pos.lineText.find_first_not_of(u" \t\v\f\u00A0\uFEFF");
    pos.column = firstCode == std::u16string::npos ? 0 : static_cast<LONG>(firstCode);
    return pos;
}

} // namespace tvp::js
