/*
 * Encodes and decodes the socket messages, writing fixed-width little-endian integers byte by byte
 * so the result does not depend on the host's byte order. ParseRemoteMessage is called on
 * everything received so far and says whether to wait, act or refuse. The encode functions build
 * the same layout for a sender, and the reply helpers handle the 4-byte answer.
 */
#include "visual/shell/RemoteProtocol.h"

namespace velmark {
namespace {

// Reads `width` bytes from the highest down, shifting each one in: bytes 0C 00 00 00 at width 4
// give 12. The caller must make sure offset + width bytes exist.
uint64_t ReadLittle(std::string_view bytes, size_t offset, size_t width)
{
    uint64_t value = 0;
    for (size_t i = width; i-- > 0;)
        value = (value << 8) | static_cast<unsigned char>(bytes[offset + i]);
    return value;
}

void AppendLittle(std::string& out, uint64_t value, size_t width)
{
    for (size_t i = 0; i < width; ++i)
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// The path in one slot up to its NUL; nothing when the slot has no NUL or the path is empty.
std::optional<std::u16string> ReadSlot(std::string_view slot)
{
    std::u16string path;
    // Stops at the first NUL, so a path holds at most 259 units. A slot of 260 units with no NUL
    // gives nothing.
    for (size_t unit = 0; unit < kPathSlotUnits; ++unit) {
        const auto c = static_cast<char16_t>(ReadLittle(slot, unit * 2, 2));
        if (c == 0)
            return path.empty() ? std::nullopt : std::optional<std::u16string>(std::move(path));
        path.push_back(c);
    }
    return std::nullopt;
}

void WriteSlot(std::string& out, std::u16string_view path)
{
    // Units past the end of the path are written as zeros, which supply both the NUL and the
    // padding.
    for (size_t unit = 0; unit < kPathSlotUnits; ++unit)
        AppendLittle(out, unit < path.size() ? path[unit] : 0, 2);
}

// The byte count each request must carry; nothing for requests that are not acted on.
std::optional<size_t> ExpectedBytes(uint64_t dwData)
{
    if (dwData == kOpenPair)
        return kOpenPairBytes;
    if (dwData == kOptionsDialog)
        return 0;
    // Other ids have no fixed length and are bounded only by kMaxRemoteBytes. They parse as
    // Complete with empty paths.
    return std::nullopt;
}

}  // namespace

RemoteParse ParseRemoteMessage(std::string_view bytes, RemoteRequest& request)
{
    if (bytes.size() < kRemoteHeaderBytes)
        return RemoteParse::Incomplete;
    const uint64_t dwData = ReadLittle(bytes, 0, 8);
    const uint64_t cbData = ReadLittle(bytes, 8, 4);
    const std::optional<size_t> expected = ExpectedBytes(dwData);
    // The length is checked as soon as the 12-byte header is in, so a wrong length is refused
    // without waiting for a body that may never arrive.
    if (cbData > kMaxRemoteBytes || (expected && cbData != *expected))
        return RemoteParse::Malformed;
    const size_t total = kRemoteHeaderBytes + cbData;
    if (bytes.size() < total)
        return RemoteParse::Incomplete;
    // Bytes beyond the one message are refused. For kOpenPair the whole message is 12 + 1040 =
    // 1052 bytes.
    if (bytes.size() > total)
        return RemoteParse::Malformed;
    request = RemoteRequest{dwData, {}, {}};
    if (dwData != kOpenPair)
        return RemoteParse::Complete;
    const std::string_view block = bytes.substr(kRemoteHeaderBytes);
    // Each half is 520 bytes, and the second starts at byte 520 of the block.
    std::optional<std::u16string> first = ReadSlot(block.substr(0, kOpenPairBytes / 2));
    std::optional<std::u16string> second = ReadSlot(block.substr(kOpenPairBytes / 2));
    if (!first || !second)
        return RemoteParse::Malformed;
    request.first = std::move(*first);
    request.second = std::move(*second);
    return RemoteParse::Complete;
}

std::string EncodeRemoteMessage(uint64_t dwData, std::string_view payload)
{
    std::string out;
    out.reserve(kRemoteHeaderBytes + payload.size());
    AppendLittle(out, dwData, 8);
    AppendLittle(out, payload.size(), 4);
    out.append(payload);
    return out;
}

std::optional<std::string> MakeOpenPairBlock(std::u16string_view first, std::u16string_view second)
{
    // A path of 260 units or more leaves no room for its NUL; a path of 259 units fits.
    if (first.empty() || second.empty() || first.size() >= kPathSlotUnits || second.size() >= kPathSlotUnits)
        return std::nullopt;
    std::string block;
    block.reserve(kOpenPairBytes);
    WriteSlot(block, first);
    WriteSlot(block, second);
    return block;
}

std::string EncodeRemoteReply(uint32_t reply)
{
    std::string out;
    AppendLittle(out, reply, 4);
    return out;
}

std::optional<uint32_t> DecodeRemoteReply(std::string_view bytes)
{
    if (bytes.size() != 4)
        return std::nullopt;
    return static_cast<uint32_t>(ReadLittle(bytes, 0, 4));
}

}  // namespace velmark
