#pragma once
// Which converter reads a document: sensed from its first bytes (byte order mark, byte order of
// "<?", the encoding named in the XML or text declaration). A document declared in a code page of
// the system's own table is read with the same converter the text writer uses, so that every
// document the system writes reads back to the same characters; UTF-8, documents with a byte
// order mark and names outside the table are left to the parser.

#include <cstdint>
#include <string>
#include <string_view>

namespace velmark {

struct DeclaredEncoding {
    // The code page to decode with (CodePages), or 0 when the parser reads the bytes itself.
    std::uint32_t codePage = 0;
    // The encoding name as the declaration writes it.
    std::u16string name;

    bool DecodedHere() const { return codePage != 0; }

    // Senses the encoding from the first bytes of a document or external entity (a few hundred
    // are enough for any declaration). UTF-16 without a byte order mark is read in the byte
    // order its first characters show, whichever UTF-16 name it declares.
    static DeclaredEncoding Sense(std::string_view firstBytes);
    // The encoding name of an XML declaration written in single bytes at the very start of
    // `firstBytes` (a UTF-8 byte order mark before it aside), or empty.
    static std::string NameInDeclaration(std::string_view firstBytes);
};

}  // namespace velmark
