#pragma once
// The two documents of a comparison: the first (the first file named, the left or upper pane)
// and the second. Pairs kept in arrays of two hold the first at index 0.
namespace velmark {

enum class Side { First, Second };

inline constexpr Side kSides[] = {Side::First, Side::Second};

// The position of `side` in an array of two, and back.
constexpr int SideIndex(Side side) { return side == Side::First ? 0 : 1; }
constexpr Side SideAt(int index) { return index == 0 ? Side::First : Side::Second; }

constexpr Side OtherSide(Side side) { return side == Side::First ? Side::Second : Side::First; }

}  // namespace velmark
