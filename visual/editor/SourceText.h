#pragma once
// The source text of a pane's file as the element window holds it: read in chunks into UTF-16
// with the same converters the loader and the writer use, and written back in the file's own
// encoding and line ends. No Qt here.
//
// Reading: UTF-16 is told by its byte-order mark or, without one, by the byte order of the
// first character; UTF-8 by its mark, by a declaration or by default; every other encoding by
// the document's declaration. A chunk never ends inside a character (an incomplete UTF-8
// sequence, a lone half of a UTF-16 pair or a multi-byte character waits for the next chunk).
// The line-end kind is that of the first line break.
//
// Writing: the byte-order mark where the encoding has one (and where a UTF-8 file had one), the
// text with every line break written as the file's line end, each character the encoding cannot
// hold as a numeric character reference; the file is replaced atomically.
#include "platform/AtomicFile.h"
#include "platform/Encoding.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace velmark {

struct SourceFormat {
    Encoding encoding;      // code page, kind and line end (`EndOfLine`) of the file
    bool utf8Mark = false;  // a UTF-8 file that began with a byte-order mark
    size_t markLength = 0;  // bytes of the byte-order mark at the start of the file

    // From the first bytes of the file (a few hundred are enough) and the name of the encoding
    // the document declares or the parser reported (may be empty).
    static SourceFormat Sense(std::string_view head, std::u16string_view declaredName);
};

// Turns the bytes of a file, fed chunk by chunk after its byte-order mark, into UTF-16.
class SourceDecoder {
public:
    explicit SourceDecoder(uint32_t codePage) : m_codePage(codePage) {}
    // Appends the text of every complete character of `bytes` (with what was held back before)
    // to `out`; `last` flushes everything.
    void Feed(std::string_view bytes, bool last, std::u16string& out);
    // Byte sequences that named no character (each became U+FFFD): such a text would not be
    // written back as it was read.
    size_t Invalid() const { return m_invalid; }

private:
    size_t CompleteLength(bool last) const;
    uint32_t m_codePage;
    std::string m_pending;
    size_t m_invalid = 0;
};

// The end-of-line kind of the first line break of `text`: 2 "\n", 1 "\r\n", 3 "\r", 0 none.
uint32_t DetectLineEnd(std::u16string_view text);

// The bytes of a file holding `text`, whose line breaks are "\n" (as the editor gives them).
std::string EncodeSource(std::u16string_view text, const SourceFormat& format);

// Replaces `path` atomically with the encoded text; on failure the file is left as it was.
// A file ReplaceRefusal (platform/FileAccess.h) refuses is left alone with that error.
IoResult SaveSource(const std::string& path, std::u16string_view text, const SourceFormat& format);

}  // namespace velmark
