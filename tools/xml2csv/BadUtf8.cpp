/*
 * Finds the place of the first byte in a file that does not begin a well-formed UTF-8 sequence. It
 * reads the file in 64 KiB pieces and counts lines and characters along the way. A sequence cut
 * off at the end of a piece is carried into the next piece instead of being reported. If the file
 * cannot be read, the first read yields nothing and the result comes back with found false.
 */
#include "tools/xml2csv/BadUtf8.h"

#include "platform/Utf.h"

#include <algorithm>
#include <fstream>

namespace velmark::xml2csv {

BadUtf8 FindBadUtf8(const std::string& path)
{
    BadUtf8 bad;
    std::ifstream in(path, std::ios::binary);
    std::string chunk;
    std::string carry;  // the start of a sequence cut by the end of the last piece
    bool first = true;
    bool afterCr = false;
    char buffer[1 << 16];
    for (;;) {
        in.read(buffer, sizeof buffer);
        const std::streamsize got = in.gcount();
        // When nothing more is read, the chunk holds only the carried bytes, so a sequence that
        // the file ends in the middle of is reported as bad.
        const bool end = got <= 0;
        chunk = carry + std::string(buffer, static_cast<size_t>(std::max<std::streamsize>(got, 0)));
        carry.clear();
        size_t pos = 0;
        if (first && chunk.size() >= 3 && chunk.compare(0, 3, "\xEF\xBB\xBF") == 0)
            pos = 3;
        first = first && chunk.size() < 3;
        while (pos < chunk.size()) {
            const size_t length = Utf8SequenceLength(chunk, pos);
            if (length == 0) {
                // At most three bytes of an unfinished sequence can trail a piece. Fewer than four
                // remaining bytes may therefore just be cut off, and scanning them again with the
                // next piece gives the same verdict.
                if (!end && chunk.size() - pos < 4) {
                    carry = chunk.substr(pos);  // may be completed by the next piece
                    break;
                }
                bad.found = true;
                bad.byte = static_cast<unsigned char>(chunk[pos]);
                return bad;
            }
            const char c = chunk[pos];
            if (c == '\n' || c == '\r') {
                // The LF of a CR LF pair, even one split across two pieces, does not count a
                // second line.
                if (!(c == '\n' && afterCr)) {
                    ++bad.line;
                    bad.column = 1;
                }
            } else {
                ++bad.column;
            }
            afterCr = c == '\r';
            pos += length;
        }
        if (end)
            return bad;
    }
}

}  // namespace velmark::xml2csv
