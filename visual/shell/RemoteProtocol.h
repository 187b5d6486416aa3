#pragma once
// The requests another program (the folder comparison program) sends to the visual program over
// its local socket. A message carries the three fields of a copy-data record:
//
//   dwData  8 bytes, little endian   the request: kOpenPair (12) or kOptionsDialog (11)
//   cbData  4 bytes, little endian   number of bytes that follow
//   bytes   cbData bytes             kOpenPair: two slots of 260 UTF-16 units (little endian),
//                                    each a NUL-terminated path; the second starts at byte 520
//
// The receiver answers with 4 bytes, little endian: kReplyTaken once the whole request is copied
// (the work is done later), kReplyRefused for a malformed one. No Qt here: the sender may be a
// program without the visual program's code.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace velmark {

inline constexpr char16_t kRemoteServerName[] = u"REDAVAREZARADIRI";

inline constexpr uint64_t kOptionsDialog = 11;  // CDS_OPTIONS_DIALOG, no bytes
inline constexpr uint64_t kOpenPair = 12;       // CDS_OPEN_PAIR, two path slots
inline constexpr size_t kPathSlotUnits = 260;
inline constexpr size_t kOpenPairBytes = 2 * kPathSlotUnits * 2;  // 1040
inline constexpr size_t kRemoteHeaderBytes = 12;
// No request carries more bytes than a pair of paths.
inline constexpr size_t kMaxRemoteBytes = kOpenPairBytes;

inline constexpr uint32_t kReplyTaken = 0;
inline constexpr uint32_t kReplyRefused = 1;

struct RemoteRequest {
    uint64_t dwData = 0;
    std::u16string first;   // kOpenPair: the left file
    std::u16string second;  // kOpenPair: the right file
};

enum class RemoteParse {
    Incomplete,  // more bytes are needed
    Complete,    // `request` holds the request
    Malformed,   // refuse it: a length that does not fit the request, bytes beyond the message,
                 // a path slot without its NUL, or an empty path
};

// Reads one message from the start of `bytes` (all the bytes received so far).
RemoteParse ParseRemoteMessage(std::string_view bytes, RemoteRequest& request);

// The bytes of one message.
std::string EncodeRemoteMessage(uint64_t dwData, std::string_view payload = {});

// The 1040-byte pair block; nothing when a path is empty or does not fit its slot with the NUL.
std::optional<std::string> MakeOpenPairBlock(std::u16string_view first, std::u16string_view second);

// The 4 bytes of a reply, and the reply read back (nothing unless exactly 4 bytes).
std::string EncodeRemoteReply(uint32_t reply);
std::optional<uint32_t> DecodeRemoteReply(std::string_view bytes);

}  // namespace velmark
