#pragma once
// Builds the XMLTree of a load from the parser's content events (EventBatch.h): names interned,
// attributes and text collected and hashed, the load-time rule steps, child groups, summaries and
// the documentItem. It may run on a thread of its own: it shows nothing and calls nothing of the
// caller except the load hooks. What needs the caller's attention (a box to show, a fault that
// ends the load) is kept as a notice for the parser's side, which takes it after a flush.
#include "engine/loader/LoadHooks.h"
#include "engine/model/Hashing.h"
#include "engine/model/MixedRuns.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace velmark {

class EventBatch;
class EventReader;
struct HashItem;
struct LoadSession;
struct XMLNode;
class XMLTree;

// The builder keeps its own cache lines: what the two threads share (the attention flag and the
// published progress) sits on a line of its own, away from the builder's working fields.
class alignas(128) TreeBuilder {
public:
    struct Notice {
        std::u16string text;
        std::u16string caption;
    };

    explicit TreeBuilder(LoadSession& session) : m_session(session) {}

    // A new document: every count and collection starts afresh.
    void StartDocument(XMLTree& document);
    // Builds from the events of `batch`; after a fault no further event changes the document.
    void Apply(const EventBatch& batch) noexcept;
    // Nothing to build for a moment: memory the tree will need soon is made present.
    void Idle() noexcept;
    // Makes one more block of the memory the tree will need soon present; false when none was
    // needed. Safe to call from the parser's thread while this builder runs on its own.
    bool PrepareMemory() noexcept;
    // The document ended without a stop at `line` and `column`: the documentItem and the
    // document's counts.
    void EndDocument(int32_t line, int32_t column);

    uint64_t ProgressCount() const { return m_progress; }
    // The progress count as of the last batch; readable from any thread.
    uint64_t PublishedProgress() const { return m_published.load(std::memory_order_relaxed); }

    // Set from the builder when notices wait or a fault ended the build; readable from any thread.
    bool NeedsAttention() const { return m_attention.load(std::memory_order_relaxed); }
    // The notices so far (boxes to show in order), emptied; the attention flag is cleared.
    std::vector<Notice> TakeNotices();
    // A fault ended the build: `FaultText()` is the fatal message for the parser's side, empty when
    // the fault was memory running out.
    bool Failed() const { return m_failed; }
    bool OutOfMemory() const { return m_outOfMemory; }
    const std::u16string& FaultText() const { return m_faultText; }

private:
    struct OpenElement {
        XMLNode* node;
        LoadRule rule;
    };

    void Build(EventReader& events);
    void OnStart(EventReader& events);
    void OnEnd();
    void OnText(std::u16string_view chars);
    void FlushRun();
    XMLNode* CreateElement(std::u16string_view name);
    void AddAttributes(XMLNode& node, const LoadRule& rule, EventReader& events, uint32_t count);
    void FinishElement(OpenElement& open);
    // The element's text at `depth`: its trimmed runs joined.
    std::u16string_view JoinedText(size_t depth);
    // Keeps the runs at `depth` as they stood in the mixed element `node`.
    void KeepRuns(XMLNode& node, size_t depth);
    // Stores the element's text (at `depth`) in the document's pool.
    char16_t* StoreText(const XMLNode& node, size_t depth, std::u16string_view text);
    void HashOwnText(XMLNode& node, const LoadRule& rule, std::u16string_view text);
    void AddDocumentItem();
    void AddNotice(std::u16string_view text, std::u16string_view caption);
    void Fail(std::u16string_view text);

    LoadSession& m_session;
    XMLTree* m_document = nullptr;

    int m_hashMode = -1;  // the one comparison mode values are hashed in, or -1 for all four
    // The modes whose hashes the records keep: [FirstMode, EndMode).
    int FirstMode() const { return m_hashMode < 0 ? 0 : m_hashMode; }
    int EndMode() const { return m_hashMode < 0 ? kModes : m_hashMode + 1; }
    int32_t m_line = 1;
    int32_t m_column = 1;
    uint32_t m_elementCount = 0;
    int32_t m_parentPathHash = 0;
    std::vector<OpenElement> m_open;     // the open elements, document element first
    // One run of character data of an open element: offsets into its collected text.
    struct RunMark {
        uint32_t before = 0;  // the ordinal of the child it stands before
        size_t rawStart = 0, rawEnd = 0;
        size_t trimStart = 0, trimEnd = 0;  // equal for a blank run
    };
    std::vector<std::u16string> m_texts; // character data per open element as it came (index = depth)
    std::vector<std::vector<RunMark>> m_runs;  // its runs
    std::vector<uint32_t> m_nonBlankRuns;      // how many of them are not blank
    std::u16string m_joined;                   // scratch: trimmed runs joined
    std::vector<TextRun> m_keptRuns;           // scratch: runs handed to the tree
    size_t m_trimStart = 0;                    // where the current run's first non-blank unit is
    std::u16string m_outside;            // character data outside the document element
    // Entries of element names met lately, by a key of the written form: the same names come
    // again and again, and an exact form always interns to the same entry.
    static constexpr size_t kNameCacheSlots = 64;
    std::array<const HashItem*, kNameCacheSlots> m_nameCache{};
    size_t m_runStart = 0;               // where the current run of character data starts
    bool m_runHasContent = false;        // the current run has a character above U+0020
    std::u16string m_attrText;
    bool m_version11Text = false;  // a stored text or attribute text needs version 1.1
    uint64_t m_progress = 0;

    std::vector<Notice> m_notices;
    bool m_failed = false;
    bool m_outOfMemory = false;
    std::u16string m_faultText;

    alignas(128) std::atomic<bool> m_attention{false};
    std::atomic<uint64_t> m_published{0};
};

}  // namespace velmark
