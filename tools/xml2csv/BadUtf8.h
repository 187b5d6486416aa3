#pragma once
// Where a document's UTF-8 first goes wrong. The parser decodes a document ahead of where it
// reads, so its message about a byte that is not UTF-8 names the start of the stretch it was
// decoding; this finds the byte itself.
#include <string>

namespace velmark::xml2csv {

struct BadUtf8 {
    bool found = false;
    long long line = 1;
    long long column = 1;  // characters from the start of the line, 1 for the first
    unsigned char byte = 0;
};

// Reads the file at `path` (UTF-8 bytes, a byte-order mark allowed) up to its first byte that is
// not part of a well-formed UTF-8 sequence. Lines end with LF, CR LF or CR.
BadUtf8 FindBadUtf8(const std::string& path);

}  // namespace velmark::xml2csv
