#pragma once
// The numbers of the main window's commands; each is the identifier of its action, menu item,
// accelerator and tool button.
namespace velmark::cmd {

// File menu.
inline constexpr int kOpenFirst = 533;
inline constexpr int kOpenSecond = 530;
inline constexpr int kReloadFiles = 1085;
inline constexpr int kCompareFolders = 1001;
inline constexpr int kXmlToCsv = 589;
inline constexpr int kSaveElement = 568;
inline constexpr int kSaveReport = 986;
inline constexpr int kSaveDifferences = 980;
inline constexpr int kMergeFiles = 981;
inline constexpr int kSaveCommon = 982;
inline constexpr int kSaveChanged = 983;
inline constexpr int kSaveDeleted = 984;
inline constexpr int kSaveDeletedAndChanged = 985;
inline constexpr int kEntireElement = 987;
inline constexpr int kSaveEntireElement = 988;
inline constexpr int kLoadEntireElement = 989;
inline constexpr int kExit = 531;
// Edit menu: the element operations and the element window's text, step by step.
inline constexpr int kUndo = 1710;
inline constexpr int kRedo = 1711;
// Search menu.
inline constexpr int kFind = 567;
// XML menu.
inline constexpr int kOpenEditor = 569;
inline constexpr int kCompareFiles = 561;
inline constexpr int kCompareElements = 562;
inline constexpr int kNextDifference = 563;
inline constexpr int kPrevDifference = 564;
inline constexpr int kNextUnmatched = 565;
inline constexpr int kPrevUnmatched = 566;
inline constexpr int kIgnoreElements = 570;
inline constexpr int kIgnoreParticular = 571;
inline constexpr int kIgnoredElementsDialog = 1074;
inline constexpr int kKeyElement = 1080;
inline constexpr int kKeyAttribute = 1600;
inline constexpr int kSaveKeyElements = 1083;
inline constexpr int kLoadKeyElements = 1084;
inline constexpr int kReplaceElement = 1581;
inline constexpr int kSynchronizeElements = 1582;
inline constexpr int kInsertElement = 1583;
inline constexpr int kExpandNodes = 1585;
inline constexpr int kCollapseNodes = 1586;
inline constexpr int kOptions = 580;
inline constexpr int kFontTree = 1057;
inline constexpr int kFontElementWindow = 1058;
// View menu.
inline constexpr int kViewNormal = 1086;
inline constexpr int kViewDifferences = 1087;
inline constexpr int kViewSimilarities = 1088;
// Window menu.
inline constexpr int kSplitHorizontally = 1055;
inline constexpr int kSplitVertically = 1056;
// Help menu.
inline constexpr int kHelpTopics = 534;
inline constexpr int kOnTheWeb = 1039;
inline constexpr int kCheckForUpdates = 1571;
inline constexpr int kTechnicalSupport = 1572;
inline constexpr int kTipOfTheDay = 1573;
inline constexpr int kAbout = 532;
// Keys without a menu item: the same-level navigation, the second key-element command and a key
// that reaches the window without an action.
inline constexpr int kNextDifferenceSameLevel = 572;
inline constexpr int kPrevDifferenceSameLevel = 573;
inline constexpr int kNextUnmatchedSameLevel = 574;
inline constexpr int kPrevUnmatchedSameLevel = 575;
inline constexpr int kKeyElementSecond = 1081;
inline constexpr int kUnassignedKey = 1584;

}  // namespace velmark::cmd
