/*
 * Settle drives the whole step. Each private reader resyncs the router before it loads, so a
 * message raised while reading obeys the switches left by the read before it.
 */
#include "library/CallSettings.h"

#include "engine/rules/Rules.h"
#include "library/Arguments.h"
#include "platform/Terminal.h"
#include "platform/Utf.h"
#include "settings/Settings.h"
#include "settings/store/StoreSettings.h"

namespace velmark {

int CallSettings::Settle(uint32_t flags, std::u16string_view resultPath, std::u16string_view settingsFile,
                         std::string_view extraLines)
{
    const bool batch = (flags & kBatchMode) != 0;
    const bool log = (flags & kLogMode) != 0;
    // This is decided before the series check, so even a kept BatchMode series chooses per call
    // whether to write.
    m_writeResult = !IsBlankPath(resultPath);
    // Both this call and the one before must carry BatchMode; after Forget, m_previousFlags is 0,
    // so the next call reads everything again.
    if (batch && (m_previousFlags & kBatchMode)) {
        m_previousFlags = flags;
        return kSettled;
    }

    // The reset comes first so that nothing from an earlier call survives under the values layered
    // on below.
    m_options.ResetLibrary(log);
    const bool fileGiven = !IsBlankPath(settingsFile);
    if (fileGiven && !ReadSettingsFile(settingsFile, AllSettingsGroups))
        return kSettingsFileNotOpened;
    if (batch || log) {
        if (!fileGiven || m_options.UseQuarnelOptions) {
            ReadStore();
            // The file is read a second time so its values override what the store just set.
            if (fileGiven)
                ReadSettingsFile(settingsFile, AllSettingsGroups);
        }
        if (m_options.LoadIgnoredAtStartUp) {
            SyncRouter();
            SettingsTarget target{m_options, m_router, &m_rules};
            LoadOptions(DefaultIgnoreFilePath(), IgnoreListLines, target);  // a missing file is reported, the call goes on
        }
    }
    if (!extraLines.empty()) {
        SyncRouter();
        SettingsTarget target{m_options, m_router, &m_rules};
        ApplySettingsBytes(extraLines, AllSettingsGroups, target);
    }
    if (!batch && !log)
        ChooseConsoleOrBox();
    // These assignments come last, so BatchMode overrides whatever the file, the store or the
    // extra lines asked for.
    if (batch) {
        m_options.ConsoleOutput = 0;
        m_options.MessageBoxOutput = 0;
        m_options.LogErrorMessages = 0;
        m_options.ShowErrorMessages = 0;
        m_options.SaveOnlyIfDifferent = m_writeResult;
    }
    // This is computed from the final settings; FastCompare() still ANDs it with m_writeResult for
    // later calls of a kept series.
    m_fastCompare = !m_writeResult && !m_options.ConsoleOutput && !m_options.MessageBoxOutput;
    m_previousFlags = flags;
    return kSettled;
}

void CallSettings::SyncRouter()
{
    m_router.SetConsoleOutput(m_options.ConsoleOutput != 0);
    m_router.SetMessageBoxOutput(m_options.MessageBoxOutput != 0);
}

bool CallSettings::ReadSettingsFile(std::u16string_view path, uint32_t groups)
{
    SyncRouter();
    SettingsTarget target{m_options, m_router, &m_rules};
    return LoadOptions(NativeFromPath(path), groups, target);
}

void CallSettings::ReadStore()
{
    SyncRouter();
    const FileStore store = OpenStoreForLibrary(&m_router);
    ReadCompareSettings(store, m_options);
}

// A program started from a shell reads its messages there; any other program sees boxes.
void CallSettings::ChooseConsoleOrBox()
{
    if (!m_options.ConsoleOutput || !m_options.MessageBoxOutput)
        return;
    if (HasControllingTerminal())
        m_options.MessageBoxOutput = 0;
    else
        m_options.ConsoleOutput = 0;
}

}  // namespace velmark
