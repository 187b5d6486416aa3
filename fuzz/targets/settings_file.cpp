// The settings-file reader: the bytes of a settings file applied with every group of lines.
#include "engine/model/NameTable.h"
#include "engine/options/CompareOptions.h"
#include "engine/rules/Rules.h"
#include "fuzz/FuzzSupport.h"
#include "platform/MessageOutput.h"
#include "settings/Settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace velmark;
    CompareOptions options;
    RecordingSink sink;
    MessageRouter router(&sink);
    router.SetConsoleOutput(false);
    NameTable names;
    Rules rules(names, options);
    SettingsTarget target{options, router, &rules};
    ApplySettingsBytes(fuzz::Bytes(data, size), AllSettingsGroups, target);
    return 0;
}
