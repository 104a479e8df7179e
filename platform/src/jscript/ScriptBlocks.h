// The script text the engine was given, kept so that errors can name their line and show its text.
#pragma once

#include <windef.h>

#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tvp::js {

// Where an error happened, in the host's terms.
struct SourcePosition {
    ULONG_PTR cookie{0};     // the source-context cookie the block was parsed with
    ULONG line{0};           // startLine + (line within the block counted from 0)
    LONG column{0};          // see ScriptBlocks::position
    std::u16string lineText; // the line without its line break
};

struct ScriptBlock {
    size_t index{0};
    ULONG_PTR cookie{0};
    ULONG startLine{0};
    std::u16string text;
    std::vector<size_t> lineStarts; // offset of each line in text
    std::string fileName;           // the name the block's code is compiled under
};

// Every block handed to ParseScriptText, in order. The compiled code of block k carries the file name
// "block#k", which Duktape stores with every function and error, so an error thrown by a function
// defined in one block and called from another still finds its own block.
class ScriptBlocks {
public:
    const ScriptBlock& add(ULONG_PTR cookie, ULONG startLine, std::u16string text);
    const ScriptBlock* find(std::string_view fileName) const;

    // The position of line `lineInBlock` (counted from 1, as Duktape counts) of a block. The line
    // reported is startLine + lineInBlock - 1: hosts pass the number of the block's first line in
    // their file and so get back the line of their file. Lines past the end of the block (an error at
    // the end of the text) are clamped to its last line; a line break that ends the text starts no line.
    // Duktape keeps no column information, so the character position is the zero-based column of the line's
    // first character that is not blank: it points at the start of the code on that line, and a host that
    // shows it never points into leading indentation. A blank line gives 0.
    SourcePosition position(const ScriptBlock& block, long lineInBlock) const;

private:
    std::deque<ScriptBlock> m_blocks; // a deque keeps references stable as blocks are added
};

} // namespace tvp::js
