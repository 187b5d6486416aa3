#pragma once
// The messages between this program and the visual program over their local sockets (no Qt).
// A message carries the three fields of a copy-data record:
//
//   dwData  8 bytes, little endian   the request
//   cbData  4 bytes, little endian   number of bytes that follow
//   bytes   cbData bytes             kOpenPair: two slots of 260 UTF-16 units (little endian),
//                                    each a NUL-terminated path; the second starts at byte 520
//
// The receiver answers with 4 bytes, little endian: 0 once the request is taken, 1 when refused.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace velmark {

// The visual program's socket (named after its window class) and this program's own (named
// after its window title), both in the user's runtime folder.
inline constexpr char16_t kQuarnelSocketName[] = u"REDAVAREZARADIRI";
inline constexpr char16_t kDorvaneSocketName[] = u"Dorvane (64-bit)";

inline constexpr std::uint64_t kOptionsDialogRequest = 11;  // CDS_OPTIONS_DIALOG, no bytes
inline constexpr std::uint64_t kOpenPairRequest = 12;       // CDS_OPEN_PAIR, two path slots
inline constexpr std::uint64_t kOptionsChangedNotice = 1025;  // WMU_OPTIONS_CHANGED, no bytes

inline constexpr std::size_t kPairSlotUnits = 260;
inline constexpr std::size_t kPairBlockBytes = 2 * kPairSlotUnits * 2;  // 1040
inline constexpr std::size_t kPeerHeaderBytes = 12;

inline constexpr std::uint32_t kPeerReplyTaken = 0;
inline constexpr std::uint32_t kPeerReplyRefused = 1;

std::string EncodePeerMessage(std::uint64_t dwData, std::string_view payload = {});

// The 1040-byte pair block: each path in its slot of 260 units, NUL-filled. Nothing when a path
// is empty or does not fit its slot with the NUL.
std::optional<std::string> MakePairBlock(std::u16string_view first, std::u16string_view second);

// The request of one whole message: the dwData of a message with no bytes, as this program
// receives only such notices; nothing when the bytes are not exactly one such message.
enum class PeerParse { Incomplete, Complete, Malformed };
PeerParse ParseNotice(std::string_view bytes, std::uint64_t& dwData);

std::string EncodePeerReply(std::uint32_t reply);
// Nothing unless exactly 4 bytes.
std::optional<std::uint32_t> DecodePeerReply(std::string_view bytes);

}  // namespace velmark
