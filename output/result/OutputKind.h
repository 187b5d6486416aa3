#pragma once
// The kinds of result document. The numbers are the visual program's save commands, and the
// library takes them from the low bits of its flags.
#include <cstdint>
#include <string_view>

namespace velmark {

enum class OutputKind : uint32_t {
    // "Save XML Element": one element with all its descendants, nothing filtered.
    XmlElement = 568,
    Differences = 980,        // "Save &Differences": pair walk
    Merge = 981,              // "&Merge XML Files": pair walk, merging
    Common = 982,             // "Save &Common Elements": element walk
    Changed = 983,            // "Save Changed Elements": element walk
    Deleted = 984,            // "Save D&eleted Elements": element walk
    DeletedAndChanged = 985,  // "Save Deleted &And Changed Elements": element walk
    Report = 986,             // "Save &Report": report walk
};

inline constexpr uint32_t kFirstResultKind = 980;
inline constexpr uint32_t kLastResultKind = 986;

// True for 980 to 986, the result documents a comparison produces.
constexpr bool IsResultKind(uint32_t value)
{
    return value >= kFirstResultKind && value <= kLastResultKind;
}

}  // namespace velmark
