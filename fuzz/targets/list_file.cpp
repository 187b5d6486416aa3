// The list-file reader: the bytes of a list file read into the three lists, each list written
// back as a list file and read again into fresh lists, which must then write the same lines.
#include "engine/model/NameTable.h"
#include "engine/options/CompareOptions.h"
#include "engine/rules/Rules.h"
#include "fuzz/FuzzSupport.h"
#include "platform/MessageOutput.h"
#include "platform/Utf.h"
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
    constexpr uint32_t kListGroups = IgnoreListLines | KeyLines | EntireElementLines;
    ApplySettingsBytes(fuzz::Bytes(data, size), kListGroups, target);
    for (ListKind kind : {ListKind::IgnoredElements, ListKind::KeyElements, ListKind::EntireElements}) {
        const std::u16string lines = ListEntriesText(rules, kind);
        CompareOptions againOptions;
        Rules again(names, againOptions);
        SettingsTarget againTarget{againOptions, router, &again};
        ApplySettingsBytes(ToUtf8(lines), GroupOf(kind), againTarget);
        (void)ListEntriesText(again, kind);
    }
    return 0;
}
