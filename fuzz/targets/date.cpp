// The date parser: the text (as UTF-16 units) in both field orders, with every flag.
#include "engine/normalize/DateParser.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace velmark;
    const std::u16string text = fuzz::Units(fuzz::Bytes(data, size));
    for (DateOrder order : {DateOrder::MonthFirst, DateOrder::DayFirst}) {
        const DateParser parser(order);
        for (unsigned flags = 0; flags < 4; ++flags) (void)parser.Parse(text, flags);
        (void)NormalizeDateValue(text, 1, order);
    }
    return 0;
}
