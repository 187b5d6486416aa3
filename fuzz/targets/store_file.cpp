// The store-file reader: a store that parses is written again, and what is written parses into
// the same tree.
#include "fuzz/FuzzSupport.h"
#include "platform/StoreFormat.h"
#include "platform/StoreTree.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace velmark;
    StoreTree tree;
    std::string error;
    if (!ParseStore(fuzz::Bytes(data, size), tree, error)) return 0;
    const std::string written = FormatStore(tree);
    StoreTree again;
    fuzz::Require(ParseStore(written, again, error), "a written store parses");
    fuzz::Require(again == tree, "a written store parses into the same tree");
    return 0;
}
