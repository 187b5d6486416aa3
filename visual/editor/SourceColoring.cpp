/*
 * Gives each character of a range of XML source lines a token kind and a difference flag, using
 * one hand-written tokenizer that walks the lines once. ColorSource builds a new Pass for each
 * call, so no tokenizer state carries over between calls. When the walk meets a start tag, Pass
 * takes the next element in document order from NextInDocumentOrder and asks the ColoringSource
 * how to mark it. For an element marked character by character, Match walks the element's stored
 * name, attribute text and text alongside the raw characters and reads the highlight runs at the
 * stored position. A depth counter keeps a whole-marked element marked up to its matching end tag.
 */
#include "visual/editor/SourceColoring.h"

#include <algorithm>
#include <string>

namespace velmark {
namespace {

bool IsBlank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; }

// Length of the replacement text of a reference named `name` ("#..." for a character reference).
uint32_t ReferenceLength(std::u16string_view name, const EntityTable* entities)
{
    // A character reference is counted as a single unit of stored text, whatever its digits.
    if (!name.empty() && name[0] == u'#')
        return 1;
    for (std::u16string_view known : {u"quot", u"amp", u"apos", u"gt", u"lt"})
        if (name == known)
            return 1;
    // A declared entity counts its whole replacement text, and an unknown name counts 0, which
    // also keeps the reference from being marked.
    if (entities)
        if (const EntityEntry* e = entities->Find(name))
            return e->valueLength;
    return 0;
}

// Half-open overlap test of [from, from+length) against every run; a zero length is widened to 1.
// Example: a run at 4 of length 3 covers 4..6, so from 6 with length 1 overlaps it, and from 7
// does not.
bool InRuns(const HighlightRuns& runs, uint32_t from, uint32_t length)
{
    const uint32_t to = from + std::max<uint32_t>(length, 1);
    for (const HighlightRun& r : runs)
        if (r.start < to && from < r.start + r.length)
            return true;
    return false;
}

// One tokenizer walk over the lines. Run may be called once only, because it moves the looks out.
class Pass {
public:
    Pass(const std::vector<std::u16string_view>& lines, const ColoringPass& pass, const ColoringSource& source)
        : m_lines(lines), m_pass(pass), m_source(source)
    {
        // Every character starts as Markup, so a character the walk skips (before the start
        // column, or held back by m_skip) keeps that look.
        m_looks.resize(lines.size());
        for (size_t i = 0; i < lines.size(); ++i)
            m_looks[i].assign(lines[i].size(), static_cast<uint8_t>(SourceToken::Markup));
        // Inside elements without counterpart the highlight is already on.
        if (pass.element && source.modeOf)
            for (const XMLNode* up = pass.element->parent; up; up = up->parent)
                if (source.modeOf(*up) == 2)
                    ++m_depth;
    }

    std::vector<std::vector<uint8_t>> Run()
    {
        for (size_t l = 0; l < m_lines.size(); ++l) {
            m_line = static_cast<int>(l);
            const std::u16string_view text = m_lines[l];
            // Only the first line starts at the pass's column; a negative column is treated as 0.
            for (size_t c = l == 0 ? static_cast<size_t>(std::max(0, m_pass.startColumn)) : 0; c < text.size(); ++c)
                Step(text, c);
            // A line break is a blank: it ends an unfinished name of a reference.
            if (m_state == State::Reference)
                EndReference(false);
        }
        return std::move(m_looks);
    }

private:
    enum class State { Text, Markup, Value, Comment, Instruction, CData, Reference };
    enum class Phase { None, Name, Attributes, Text };

    uint8_t& Look(size_t c) { return m_looks[m_line][c]; }
    void Set(size_t c, SourceToken token, bool difference = false)
    {
        // Inside a whole-marked element (m_depth > 0) every character gets the bit, whatever Match
        // decided.
        Look(c) = static_cast<uint8_t>(token) | ((difference || m_depth > 0) ? kDifferenceBit : 0);
    }

    static bool Ahead(std::u16string_view text, size_t c, std::u16string_view what)
    {
        return text.substr(c, what.size()) == what;
    }

    void StartElement()
    {
        // The first start tag of the pass is taken to be pass.element; each later one is the
        // element after the last one accepted. A rejected tag does not advance m_current, so the
        // next tag tries the same element again.
        const XMLNode* next = m_first ? m_pass.element : (m_current ? NextInDocumentOrder(m_current) : nullptr);
        m_first = false;
        m_phase = Phase::None;
        m_mode = 0;
        // The level is added even when the tag is rejected below, so that the EndElement of its
        // end tag stays balanced.
        if (m_depth > 0)
            ++m_depth;
        // The recorded position of an element is where the parser stood before its start tag
        // (after a comment or a declaration before the first element, for one): the tag is at or
        // after it, never before.
        if (!next || next->line > m_pass.firstLine + m_line) {
            m_element = nullptr;  // not the element expected here: shown without marks
            return;
        }
        m_current = m_element = next;
        m_mode = m_source.modeOf ? m_source.modeOf(*next) : 0;
        // Starts the depth count only at the outermost whole-marked element; nested ones are
        // counted by the increment above.
        if (m_mode == 2 && m_depth == 0)
            m_depth = 1;
        // Only mode 1 with a runs callback walks stored text. Any other mode leaves the phase
        // None, and Match then marks nothing.
        if (m_mode == 1 && m_source.runsOf) {
            m_attrRuns.Clear();
            m_textRuns.Clear();
            m_source.runsOf(*next, m_attrRuns, m_textRuns);
            BeginPhase(Phase::Name);
        }
    }

    void EndElement()
    {
        if (m_depth > 0)
            --m_depth;
        m_phase = Phase::None;
    }

    // Points the walk at the stored form of the element that matches the next section of raw text
    // and restarts the index. Without an accepted element there is nothing to walk.
    void BeginPhase(Phase phase)
    {
        m_phase = phase;
        m_index = 0;
        if (!m_element)
            m_phase = Phase::None;
        else if (phase == Phase::Name)
            m_stored = m_element->NameForm();
        else if (phase == Phase::Attributes)
            m_stored = m_element->AttrText();
        else if (phase == Phase::Text)
            m_stored = m_element->Text();
    }

    const HighlightRuns* PhaseRuns() const
    {
        return m_phase == Phase::Attributes ? &m_attrRuns : m_phase == Phase::Text ? &m_textRuns : nullptr;
    }

    // Walks the stored string in step with one raw character; true when it is a difference.
    bool Match(char16_t raw)
    {
        // A raw character that differs from the stored one (for example whitespace the stored form
        // lacks) is not consumed and not marked, so the walk waits for the next character that
        // matches.
        if (m_phase == Phase::None || m_index >= m_stored.size())
            return false;
        const char16_t stored = m_stored[m_index];
        // Either raw quote character matches the open and close quote markers of the stored
        // attribute text.
        const bool quote = (raw == u'"' || raw == u'\'') && (stored == kAttrOpenQuote || stored == kAttrCloseQuote);
        if (!quote && raw != stored)
            return false;
        const HighlightRuns* runs = PhaseRuns();
        const bool marked = runs && InRuns(*runs, static_cast<uint32_t>(m_index), 1);
        ++m_index;
        return marked;
    }

    void EndReference(bool complete)
    {
        const std::u16string_view text = m_lines[m_line];
        bool marked = false;
        // The reference counts against the stored text only if a phase was active both when "&"
        // was read and now. Its replacement length is marked when the runs overlap [index,
        // index+length) and then skipped in the stored text, keeping the raw and stored walks in
        // step.
        if (complete && m_refPhase && m_phase != Phase::None) {
            const std::u16string_view name = text.substr(m_refStart + 1, m_refEnd - m_refStart - 1);
            const uint32_t length = ReferenceLength(name, m_source.entities);
            if (const HighlightRuns* runs = PhaseRuns())
                marked = length > 0 && InRuns(*runs, static_cast<uint32_t>(m_index), length);
            m_index += length;
        }
        // An unfinished reference is coloured from "&" to the end of the line and consumes no
        // stored text.
        const size_t end = complete ? m_refEnd + 1 : text.size();
        for (size_t i = m_refStart; i < end && i < text.size(); ++i)
            Set(i, SourceToken::Reference, marked);
        m_state = m_refReturn;
    }

    void Step(std::u16string_view text, size_t c)
    {
        const char16_t ch = text[c];
        switch (m_state) {
        case State::Comment:
            Set(c, SourceToken::Comment);
            // The count starts at -3 on "<", so "!--" brings it to 0; ">" ends the comment only
            // after at least two more characters. Example: "<!-->" reaches ">" at 0 and stays a
            // comment, while "<!---->" reaches it at 2 and ends.
            if (ch == u'>' && c >= 2 && text[c - 1] == u'-' && text[c - 2] == u'-' && m_sinceOpen >= 2)
                m_state = State::Text;
            ++m_sinceOpen;
            return;
        case State::Instruction:
            Set(c, SourceToken::Instruction);
            if (ch == u'>' && c >= 1 && text[c - 1] == u'?' && m_sinceOpen >= 1)
                m_state = State::Text;
            ++m_sinceOpen;
            return;
        case State::CData:
            // The end marker is checked before m_skip, and its other two characters are coloured
            // here and then skipped as text.
            if (ch == u']' && Ahead(text, c, u"]]>")) {
                Set(c, SourceToken::Markup), Set(c + 1, SourceToken::Markup), Set(c + 2, SourceToken::Markup);
                m_skip = 2;
                m_state = State::Text;
                return;
            }
            if (m_skip > 0) {
                --m_skip;
                return;
            }
            // After "<![" the five letters of CDATA count down, then one skip passes over the "["
            // that follows.
            if (m_cdataWord > 0) {
                Set(c, SourceToken::CDataWord);
                if (--m_cdataWord == 0)
                    m_skip = 1;  // the "[" keeps the markup look
                return;
            }
            Set(c, SourceToken::Text, Match(ch));
            return;
        case State::Reference:
            if (ch == u';') {
                m_refEnd = c;
                EndReference(true);
            } else if (IsBlank(ch) || ch == u'<' || ch == u'&' || ch == u'"' || ch == u'\'') {
                m_refEnd = c;
                EndReference(false);
                Step(text, c);
            }
            return;
        default:
            break;
        }
        if (m_skip > 0) {
            --m_skip;
            return;
        }
        // References are recognised in text, attribute values and CDATA-free states, but not among
        // names in a tag. m_refPhase records whether stored text was being walked when "&" was
        // read.
        if (ch == u'&' && m_state != State::Markup) {
            m_refReturn = m_state;
            m_refStart = c;
            m_refPhase = m_phase != Phase::None;
            m_state = State::Reference;
            return;
        }
        if (m_state == State::Text) {
            if (ch != u'<') {
                Set(c, SourceToken::Text, Match(ch));
                return;
            }
            if (Ahead(text, c, u"<!--")) {
                // The "!--" of the opening is walked as comment characters before its content.
                m_state = State::Comment;
                m_sinceOpen = -3;
                Set(c, SourceToken::Comment);
                return;
            }
            if (Ahead(text, c, u"<![CDATA[")) {
                for (size_t i = c; i < c + 3; ++i)
                    Set(i, SourceToken::Markup);
                // "<![" is taken here; the word CDATA and "[" follow, then the content.
                m_state = State::CData;
                m_skip = 2;
                m_cdataWord = 5;
                return;
            }
            if (Ahead(text, c, u"<?")) {
                m_state = State::Instruction;
                m_sinceOpen = -1;
                Set(c, SourceToken::Instruction);
                return;
            }
            // An end tag ends the stored walk. A start tag takes an element only when a name
            // follows at once, so "<!DOCTYPE", a stray "< " and a "<" at the end of a line do not
            // take one.
            const bool end = c + 1 < text.size() && text[c + 1] == u'/';
            if (end)
                m_phase = Phase::None;
            else if (c + 1 < text.size() && !IsBlank(text[c + 1]) && text[c + 1] != u'!')
                StartElement();
            m_state = State::Markup;
            m_inEndTag = end;
            Set(c, SourceToken::Markup);
            return;
        }
        if (m_state == State::Value) {
            if (ch == m_quote) {
                Set(c, SourceToken::Value, Match(ch));
                m_state = State::Markup;
            } else {
                Set(c, SourceToken::Value, Match(ch));
            }
            return;
        }
        // Markup.
        if (ch == u'>') {
            Set(c, SourceToken::Markup);
            // "/>" closes an empty element, like an end tag. After any other start tag the walk
            // moves on to the element's text.
            const bool empty = c > 0 && text[c - 1] == u'/';
            m_state = State::Text;
            if (m_inEndTag || empty) {
                EndElement();
            } else if (m_phase != Phase::None) {
                BeginPhase(Phase::Text);
            }
            m_inEndTag = false;
            return;
        }
        if (ch == u'"' || ch == u'\'') {
            // A quote in the name phase means the name has ended, so the stored walk switches to
            // the attribute text before the value is matched.
            if (m_phase == Phase::Name)
                BeginPhase(Phase::Attributes);
            m_quote = ch;
            m_state = State::Value;
            Set(c, SourceToken::Value, Match(ch));
            return;
        }
        // A blank or "/" ends the name and moves the walk on to the attribute text.
        if (m_phase == Phase::Name && (IsBlank(ch) || ch == u'/'))
            BeginPhase(Phase::Attributes);
        if (m_phase == Phase::Name) {
            Match(ch);  // the name only keeps the walk in step; it is never marked
            Set(c, SourceToken::Markup);
        } else {
            Set(c, SourceToken::Markup, Match(ch));
        }
    }

    const std::vector<std::u16string_view>& m_lines;
    const ColoringPass& m_pass;
    const ColoringSource& m_source;
    // One look per character per line, with the same sizes as m_lines.
    std::vector<std::vector<uint8_t>> m_looks;
    int m_line = 0;
    State m_state = State::Text;
    // The state that a reference returns to once it ends.
    State m_refReturn = State::Text;
    size_t m_refStart = 0;
    size_t m_refEnd = 0;
    bool m_refPhase = false;
    char16_t m_quote = u'"';
    // Characters that were already coloured, or must keep the default look, and that the next
    // steps pass over.
    int m_skip = 0;
    // Characters counted since the opening of a comment or instruction; it starts negative to
    // cover the opening itself.
    int m_sinceOpen = 0;
    int m_cdataWord = 0;
    bool m_inEndTag = false;
    bool m_first = true;
    // How many open elements keep the difference bit on; 0 means marking follows Match.
    int m_depth = 0;
    int m_mode = 0;
    // The last element accepted; it is where the search for the next start tag's element starts.
    const XMLNode* m_current = nullptr;
    // The element of the tag being walked, or null when the tag was rejected.
    const XMLNode* m_element = nullptr;
    Phase m_phase = Phase::None;
    std::u16string_view m_stored;
    size_t m_index = 0;
    HighlightRuns m_attrRuns;
    HighlightRuns m_textRuns;
};

}  // namespace

// Pre-order step: the first child, otherwise the next sibling of the node or of its nearest
// ancestor that has one.
const XMLNode* NextInDocumentOrder(const XMLNode* node)
{
    if (!node)
        return nullptr;
    if (node->firstChild)
        return node->firstChild;
    while (node && !node->nextSibling)
        node = node->parent;
    return node ? node->nextSibling : nullptr;
}

std::vector<std::vector<uint8_t>> ColorSource(const std::vector<std::u16string_view>& lines,
                                              const ColoringPass& pass, const ColoringSource& source)
{
    return Pass(lines, pass, source).Run();
}

}  // namespace velmark
