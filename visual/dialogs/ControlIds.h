#pragma once
// The control numbers of the dialogs: each control carries its number as object name
// (`Control<T>(dialog, id)` finds it), so the dialogs, their forms and their tests name them here.
namespace velmark::ctl {

// Buttons several dialogs share.
inline constexpr int kOk = 1;
inline constexpr int kCancel = 2;  // also Close
inline constexpr int kHelp = 1017;

// 1002 "XML Options": the page list, the buttons under the pages.
inline constexpr int kOptionsDialog = 1002;
inline constexpr int kPageList = 1082;
inline constexpr int kLoadOptions = 1623;
inline constexpr int kSaveOptions = 1617;
inline constexpr int kDefaultOptions = 1050;

// Validation page.
inline constexpr int kSchemaGroup = 1013;
inline constexpr int kDoSchema = 1003;
inline constexpr int kSchemaFullChecking = 1004;
inline constexpr int kDoNamespaces = 1028;
inline constexpr int kValidationErrorAsFatal = 1027;
inline constexpr int kContinueAfterFatalError = 1005;
inline constexpr int kUseExternalSchema = 990;
inline constexpr int kSchemaPath = 991;
inline constexpr int kSchemaBrowse = 992;
inline constexpr int kSchemaValidationLabel = 583;
inline constexpr int kSchemaValidation = 1006;
inline constexpr int kOfflineMode = 1095;
inline constexpr int kMessagesGroup = 1015;
inline constexpr int kLogErrorMessages = 1030;
inline constexpr int kShowErrorMessages = 1029;

// Comparison page; the mode radios are kModeRadios (OptionsForm.h).
inline constexpr int kComparisonGroup = 585;
inline constexpr int kCaseSensitive = 1012;  // also in the Ignore Element dialog
inline constexpr int kUniqueAttributes = 1059;
inline constexpr int kIgnoreWhiteSpaces = 1011;
inline constexpr int kIgnoreAttributes = 1037;
inline constexpr int kIgnoreContent = 1036;
inline constexpr int kIgnoreOrder = 1066;
inline constexpr int kIgnoreNamespaces = 1089;
inline constexpr int kModeGroup = 584;
inline constexpr int kModeStrict = 1007;
inline constexpr int kModeFast = 1008;
inline constexpr int kModeNormal = 1009;
inline constexpr int kModeFull = 1010;

// Normalization page; the date radios are kDateRadios.
inline constexpr int kDateGroup = 576;
inline constexpr int kDateNone = 1100;
inline constexpr int kDateAndTime = 1101;
inline constexpr int kOnlyDate = 1102;
inline constexpr int kOnlyTime = 1103;
inline constexpr int kNumberGroup = 1016;
inline constexpr int kNormalizeNumber = 1052;
inline constexpr int kDecimalLabel = 587;
inline constexpr int kDecimalSpin = 1104;
inline constexpr int kDecimalPlaces = 1051;  // the edit inside kDecimalSpin
inline constexpr int kFiguresLabel = 588;
inline constexpr int kFiguresSpin = 1106;
inline constexpr int kSignificantFigures = 1105;  // the edit inside kFiguresSpin

// Output file page; the line end radios are kLineEndRadios.
inline constexpr int kOutputGroup = 577;
inline constexpr int kIncludeIgnored = 1067;
inline constexpr int kPrintDoctype = 1570;
inline constexpr int kInsertPI = 1616;
inline constexpr int kOpenAfterSave = 1060;
inline constexpr int kApplication = 1061;
inline constexpr int kApplicationBrowse = 1062;
inline constexpr int kUseEncoding = 1622;
inline constexpr int kEncodingGroup = 586;
inline constexpr int kEncodingKind = 1063;
inline constexpr int kEncodingName = 1064;
inline constexpr int kLineEndGroup = 578;
inline constexpr int kLineEndNone = 1606;
inline constexpr int kLineEndDos = 1607;
inline constexpr int kLineEndUnix = 1608;
inline constexpr int kLineEndMac = 1609;

// View page.
inline constexpr int kLoadSeparate = 1569;
inline constexpr int kMultiline = 1065;
inline constexpr int kHandleNewLine = 1068;
inline constexpr int kHighlightChars = 1619;
inline constexpr int kExpandDifferences = 1621;
inline constexpr int kExpandAfterCompare = 1630;
inline constexpr int kExpandLimitSpin = 1631;
inline constexpr int kExpandLimit = 1632;  // the edit inside kExpandLimitSpin
inline constexpr int kExpandLimitLabel = 1633;
inline constexpr int kAutoScroll = 1618;
inline constexpr int kAdjustView = 1069;
inline constexpr int kResultView = 1070;
inline constexpr int kIgnoringGroup = 581;
inline constexpr int kIgnoreByFullName = 1071;
inline constexpr int kDisplayConfirmation = 1077;

// Colors page.
inline constexpr int kColorList = 1701;
inline constexpr int kColorSwatch = 1702;
inline constexpr int kChangeColor = 1703;
inline constexpr int kExampleLabel = 1704;
inline constexpr int kColorExample = 1705;

// Advanced page.
inline constexpr int kAdvancedGroup = 1090;
inline constexpr int kElementCaseSensitive = 1091;
inline constexpr int kAttributeCaseSensitive = 1092;
inline constexpr int kAllowNonPrintable = 1093;
inline constexpr int kLoadIgnoredAtStartUp = 1094;

// 1587 "Ignore Element"; the name radios are IgnoreElementForm::NameChoice.
inline constexpr int kIgnoreElementDialog = 1587;
inline constexpr int kIgnore = 1594;
inline constexpr int kFirstKind = 1588;  // one radio per rule kind from here
inline constexpr int kAttributes = 1598;  // also the Key Attribute dialog's list
inline constexpr int kAddCommon = 1603;
inline constexpr int kCommon = 1604;  // also in the Ignored Elements dialog
inline constexpr int kRemoveCommon = 1605;  // also in the Ignored Elements dialog
inline constexpr int kCondition = 1610;
inline constexpr int kNot = 1611;
inline constexpr int kTested = 1612;
inline constexpr int kOperator = 1613;
inline constexpr int kValue = 1614;
inline constexpr int kIfMissing = 1615;

// 499 "Ignored Elements".
inline constexpr int kIgnoredElementsDialog = 499;
inline constexpr int kRules = 1075;
inline constexpr int kRemoveAll = 997;
inline constexpr int kRemoveRule = 1076;
inline constexpr int kEditRule = 1599;
inline constexpr int kLoadRules = 1072;
inline constexpr int kSaveRules = 1073;

// 1601 "Key Attribute".
inline constexpr int kKeyAttributeDialog = 1601;
inline constexpr int kKeyAttribute = 1602;

}  // namespace velmark::ctl
