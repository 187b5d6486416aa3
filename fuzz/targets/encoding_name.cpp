// The encoding-name parser: any text (as UTF-16 units) as an encoding name, from a settings
// record and from a parser's report; a record that names a converter writes text through it.
#include "fuzz/FuzzSupport.h"
#include "platform/ByteSink.h"
#include "platform/Encoding.h"
#include "platform/TextWriter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace velmark;
    const std::u16string name = fuzz::Units(fuzz::Bytes(data, size));
    Encoding parsed;
    parsed.ParseName(name);
    const Encoding reported = Encoding::FromName(name);
    for (const Encoding& record : {parsed, reported}) {
        StringSink sink;
        TextWriter out(sink, record);
        out.WriteByteOrderMark();
        out.Write(u"<r a=\"\u00E9\u20AC\U0001F600\">x</r>");
        out.WriteLineEnd();
    }
    return 0;
}
