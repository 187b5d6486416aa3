#pragma once
// The character data of a mixed element (one that holds non-blank text and children) as it
// stood: each run with its own white space and the place it took among the children. The
// comparison reads only the element's text (the trimmed runs joined); writers put the runs back
// where they stood, and views show where the text was split. Elements without such text keep no
// runs, so data documents pay nothing for them.
//
// The block lives in the document's pool and holds only what the element's text lacks: the
// trimmed runs joined are that text, so each run is its place (the ordinal of the child it stands
// before, childCount for the run after the last child), the length of its trimmed piece of the
// text, and its leading and trailing white space. Word 0 is the count, then two words per run
// (place and piece length; lead and trail lengths), then the white space of all runs in order.
#include "engine/model/XMLNode.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

namespace velmark {

struct TextRun {
    uint32_t before = 0;         // the run stands before the child with this ordinal (0 = first)
    std::u16string_view lead;    // white space before the piece (all of a blank run)
    std::u16string_view piece;   // the trimmed run, a part of the element's text
    std::u16string_view trail;   // white space after the piece
};

class MixedRuns {
public:
    explicit MixedRuns(const XMLNode& element) : m_block(element.TextRunBlock()), m_text(element.Text()) {}

    bool Empty() const { return !m_block || m_block[0] == 0; }
    uint32_t Count() const { return m_block ? static_cast<uint32_t>(m_block[0]) : 0; }

    // Calls f(TextRun) for each run in order.
    template <class F>
    void ForEach(F&& f) const
    {
        const uint32_t n = Count();
        const char16_t* space = reinterpret_cast<const char16_t*>(m_block + 1 + 2 * size_t(n));
        size_t at = 0;
        for (uint32_t i = 0; i < n; ++i) {
            const uint64_t place = m_block[1 + 2 * i];
            const uint64_t white = m_block[2 + 2 * i];
            TextRun run;
            run.before = static_cast<uint32_t>(place >> 32);
            const size_t pieceLength = std::min<size_t>(static_cast<uint32_t>(place), m_text.size() - std::min(at, m_text.size()));
            run.piece = m_text.substr(std::min(at, m_text.size()), pieceLength);
            at += pieceLength;
            run.lead = std::u16string_view(space, static_cast<uint32_t>(white >> 32));
            space += run.lead.size();
            run.trail = std::u16string_view(space, static_cast<uint32_t>(white));
            space += run.trail.size();
            f(run);
        }
    }

    // Words a block of `count` runs with `space` units of white space in all takes.
    static size_t BlockWords(size_t count, size_t space) { return 1 + 2 * count + (space * 2 + 7) / 8; }

private:
    const uint64_t* m_block;
    std::u16string_view m_text;
};

// The element's text as a view shows it: the trimmed non-blank runs joined by " \u2026 ", so a
// reader sees where children stood between them; the element's text where it keeps no runs.
std::u16string DisplayText(const XMLNode& element);

}  // namespace velmark
