#pragma once
// Where the settings of one call come from: the library defaults, a settings file, the values
// the visual program keeps in the per-user store, and the default ignore file; and what a
// BatchMode series keeps from its first call.
//
// A call settles its settings once, before loading:
//   - a BatchMode call that follows a BatchMode call keeps everything (settings, lists,
//     FastCompare, SaveOnlyIfDifferent) and only decides whether it writes a result;
//   - any other call resets the settings to the library defaults (LogMode: messages to log
//     files instead of boxes), reads its settings file with all line groups (a file that
//     cannot be opened ends the call with 4), and with BatchMode or LogMode also reads the
//     store (when no settings file was read, or the file asked for it with UseQuarnelOptions;
//     the file is then read again so that its values win) and, with LoadIgnoredAtStartUp, the
//     ignore lines of "quarnelpro.ignored" beside the calling program's executable;
//   - without BatchMode and LogMode, a call that would both print and show its messages prints
//     them when the process has a controlling terminal, and shows them otherwise;
//   - BatchMode silences every message and writes its result only when differences are found;
//   - FastCompare (compare only the two roots) holds when nothing is written, printed or shown.
// Every message of this step goes through the router with the switches of the settings at
// that moment.
#include "engine/options/CompareOptions.h"
#include "library/tarvex.h"
#include "platform/MessageOutput.h"

#include <cstdint>
#include <string_view>

namespace velmark {

class Rules;

// The flags of tarvex.h.
inline constexpr uint32_t kOutputKindMask = TARVEX_OUTPUT_KIND_MASK;
inline constexpr uint32_t kBatchMode = TARVEX_BATCH_MODE;
inline constexpr uint32_t kLogMode = TARVEX_LOG_MODE;

class CallSettings {
public:
    static constexpr int kSettled = 0;
    static constexpr int kSettingsFileNotOpened = TARVEX_SETTINGS_NOT_OPENED;

    // All three must outlive the object.
    CallSettings(CompareOptions& options, Rules& rules, MessageRouter& router)
        : m_options(options), m_rules(rules), m_router(router)
    {
    }

    // Settles the settings of a call with these flags, result path and settings file path
    // (either may be blank). Returns kSettled, or kSettingsFileNotOpened after the system error
    // box; the settings are then the defaults and the previous flags stay as they were.
    // `extraLines` (settings-file lines, all groups) apply after the settings file and the store,
    // except in a series that keeps the settings of its first call.
    int Settle(uint32_t flags, std::u16string_view resultPath, std::u16string_view settingsFile,
               std::string_view extraLines = {});

    // Whether this call writes a result document (its result path is not blank).
    bool WriteResult() const { return m_writeResult; }
    // SaveOnlyIfDifferent found nothing different: the result is not written.
    void WithholdResult() { m_writeResult = false; }
    // Compare only the two roots. A series keeps FastCompare from its first call, but a call
    // that writes a result document compares fully: the document needs every pair.
    bool FastCompare() const { return m_fastCompare && !m_writeResult; }
    // Ends the series: the next call reads its settings again.
    void Forget() { m_previousFlags = 0; }

    // The router's switches follow ConsoleOutput and MessageBoxOutput.
    void SyncRouter();

private:
    bool ReadSettingsFile(std::u16string_view path, uint32_t groups);
    void ReadStore();
    void ChooseConsoleOrBox();

    CompareOptions& m_options;
    Rules& m_rules;
    MessageRouter& m_router;
    uint32_t m_previousFlags = 0;
    bool m_writeResult = false;
    bool m_fastCompare = false;
};

}  // namespace velmark
