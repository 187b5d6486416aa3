// The number normalizer: the first byte chooses the decimal places (-1 for none) and the
// significant figures, the rest (as UTF-16 units) is the text.
#include "engine/normalize/NormalizeNumber.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace velmark;
    if (size < 1) return 0;
    const int decimalPlaces = static_cast<int>(data[0] & 0x1F) - 1;
    const unsigned significantFigures = data[0] >> 5 << 2;
    const std::u16string text = fuzz::Units(fuzz::Bytes(data + 1, size - 1));
    (void)NormalizeNumber(text, decimalPlaces, significantFigures);
    (void)NormalizeNumber(text, -1, 0);
    return 0;
}
