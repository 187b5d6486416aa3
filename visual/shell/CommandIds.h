#pragma once
// The numbers of the main window's commands; each is the identifier of its action, menu item,
// accelerator and tool button.
namespace velmark::cmd {

inline constexpr int kOpenSecond = 530;
inline constexpr int kExit = 531;
inline constexpr int kOpenFirst = 533;
inline constexpr int kCompareFiles = 561;
inline constexpr int kCompareElements = 562;
inline constexpr int kSplitHorizontally = 1055;
inline constexpr int kSplitVertically = 1056;
inline constexpr int kReloadFiles = 1085;
inline constexpr int kViewNormal = 1086;
inline constexpr int kViewDifferences = 1087;
inline constexpr int kViewSimilarities = 1088;
inline constexpr int kExpandNodes = 1585;
inline constexpr int kCollapseNodes = 1586;

}  // namespace velmark::cmd
