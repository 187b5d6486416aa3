/*
 * Builds and reads the byte layouts of the peer protocol from two little-endian helpers.
 * AppendLittle writes the low `width` bytes of a value, lowest first, and ReadLittle puts them
 * back together. A message is the 12-byte header followed by its payload, the pair block is two
 * fixed slots of 520 bytes, and a reply is 4 bytes.
 */
#include "folders/window/PeerMessages.h"

namespace velmark {
namespace {

std::uint64_t ReadLittle(std::string_view bytes, std::size_t offset, std::size_t width)
{
    std::uint64_t value = 0;
    // Reads from the last byte to the first, so bytes[offset] ends up lowest; e.g. bytes 0C 00 at
    // width 2 give 12. Callers check the length before calling.
    for (std::size_t i = width; i-- > 0;)
        value = (value << 8) | static_cast<unsigned char>(bytes[offset + i]);
    return value;
}

void AppendLittle(std::string& out, std::uint64_t value, std::size_t width)
{
    for (std::size_t i = 0; i < width; ++i)
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

void WriteSlot(std::string& out, std::u16string_view path)
{
    // Units past the path's end are written as 0, which NUL-pads the slot to 260 units.
    for (std::size_t unit = 0; unit < kPairSlotUnits; ++unit)
        AppendLittle(out, unit < path.size() ? path[unit] : 0, 2);
}

}  // namespace

std::string EncodePeerMessage(std::uint64_t dwData, std::string_view payload)
{
    std::string out;
    out.reserve(kPeerHeaderBytes + payload.size());
    AppendLittle(out, dwData, 8);
    AppendLittle(out, payload.size(), 4);
    out.append(payload);
    return out;
}

std::optional<std::string> MakePairBlock(std::u16string_view first, std::u16string_view second)
{
    // A path of exactly 260 units is refused as well, since it would leave no room for the
    // terminating NUL.
    if (first.empty() || second.empty() || first.size() >= kPairSlotUnits || second.size() >= kPairSlotUnits)
        return std::nullopt;
    std::string block;
    block.reserve(kPairBlockBytes);
    WriteSlot(block, first);
    WriteSlot(block, second);
    return block;
}

PeerParse ParseNotice(std::string_view bytes, std::uint64_t& dwData)
{
    if (bytes.size() < kPeerHeaderBytes)
        return PeerParse::Incomplete;
    // A nonzero cbData or any byte past the header is malformed, because notices carry no payload.
    // dwData is written only on success.
    if (ReadLittle(bytes, 8, 4) != 0 || bytes.size() > kPeerHeaderBytes)
        return PeerParse::Malformed;
    dwData = ReadLittle(bytes, 0, 8);
    return PeerParse::Complete;
}

std::string EncodePeerReply(std::uint32_t reply)
{
    std::string out;
    AppendLittle(out, reply, 4);
    return out;
}

std::optional<std::uint32_t> DecodePeerReply(std::string_view bytes)
{
    if (bytes.size() != 4)
        return std::nullopt;
    return static_cast<std::uint32_t>(ReadLittle(bytes, 0, 4));
}

}  // namespace velmark
