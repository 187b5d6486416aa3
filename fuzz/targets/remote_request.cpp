// The visual program's request parser: the bytes received on its socket, whole and in every
// prefix a slow sender could deliver first. A complete request is encoded again and must parse
// to the same request.
#include "fuzz/FuzzSupport.h"
#include "visual/shell/RemoteProtocol.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace velmark;
    const std::string_view bytes = fuzz::Bytes(data, size);
    for (size_t length = 0; length <= bytes.size(); ++length) {
        RemoteRequest request;
        (void)ParseRemoteMessage(bytes.substr(0, length), request);
    }
    RemoteRequest request;
    if (ParseRemoteMessage(bytes, request) != RemoteParse::Complete) return 0;
    std::string encoded;
    if (request.dwData == kOpenPair) {
        const std::optional<std::string> block = MakeOpenPairBlock(request.first, request.second);
        fuzz::Require(block.has_value(), "the paths of a parsed request fit a request again");
        encoded = EncodeRemoteMessage(request.dwData, *block);
    } else {
        encoded = EncodeRemoteMessage(request.dwData);
    }
    RemoteRequest again;
    fuzz::Require(ParseRemoteMessage(encoded, again) == RemoteParse::Complete, "an encoded request parses");
    fuzz::Require(again.dwData == request.dwData && again.first == request.first && again.second == request.second,
                  "an encoded request parses into the same request");
    return 0;
}
