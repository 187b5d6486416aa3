/*
 * Marks the common tokens of two token lists with a greedy forward alignment, then turns each
 * unmatched token of the left text into a changed-characters run. WordAligner holds both vectors
 * by reference and writes `matched` into them directly. Besides those marks, its only state is the
 * pending pair, which is held back between callbacks of AlignForward.
 */
#include "engine/pairing/WordDifferences.h"

#include "engine/pairing/CandidateOrder.h"

#include <optional>

namespace velmark {
namespace {

struct TokenPair {
    size_t left = 0;
    size_t right = 0;
};

class WordAligner {
public:
    WordAligner(std::vector<Token>& left, std::vector<Token>& right) : m_left(left), m_right(right) {}

    void Run()
    {
        // The callback returns true to take the candidate pair and false to pass it over.
        AlignForward(m_left.size(), m_right.size(), [&](size_t l, size_t r, const CandidateOrder& order) {
            if (!m_left[l].SameAs(m_right[r]))
                return false;
            // At the origin an equal pair needs no confirmation; away from it, an unconfirmed pair
            // becomes pending and is not taken.
            if (!order.AtOrigin() && !NextPairAgrees(l, r)) {
                m_pending = TokenPair{l, r};
                return false;
            }
            Accept({l, r});
            return true;
        });
        // A pair still pending when the alignment ends had no rival, so it counts as common.
        if (m_pending)
            Mark(*m_pending);
    }

private:
    bool NextPairAgrees(size_t l, size_t r) const
    {
        // When either token is the last of its text there is no successor to compare, so the pair
        // counts as confirmed.
        return l + 1 >= m_left.size() || r + 1 >= m_right.size() || m_left[l + 1].SameAs(m_right[r + 1]);
    }

    // A pending pair that does not share a token with the accepted one was a real match that
    // only lacked a confirming neighbour; one that shares a token lost to the accepted pair.
    void Accept(TokenPair taken)
    {
        if (m_pending && m_pending->left != taken.left && m_pending->right != taken.right)
            Mark(*m_pending);
        // The pending pair is dropped either way, so it can be marked at most once.
        m_pending.reset();
        Mark(taken);
    }

    void Mark(TokenPair p)
    {
        m_left[p.left].matched = 1;
        m_right[p.right].matched = 1;
    }

    std::vector<Token>& m_left;
    std::vector<Token>& m_right;
    std::optional<TokenPair> m_pending;
};

}  // namespace

void MarkCommonTokens(std::vector<Token>& left, std::vector<Token>& right)
{
    WordAligner(left, right).Run();
}

bool AddWordDifferenceRuns(std::u16string_view left, std::u16string_view right, int mode, HighlightRuns& runs)
{
    std::vector<Token> leftTokens = Tokenize(left, mode);
    std::vector<Token> rightTokens = Tokenize(right, mode);
    MarkCommonTokens(leftTokens, rightTokens);
    // Only the left tokens produce runs, since the runs lie over the element's own text.
    for (const Token& t : leftTokens) {
        // AddRun returns false once the table is full, and the remaining tokens are then not
        // recorded.
        if (!t.matched && !AddRun(runs, t.start, t.length, kRunChangedChars))
            return false;
    }
    return true;
}

}  // namespace velmark
