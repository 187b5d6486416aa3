#pragma once
// The pictures of the tool bar buttons, drawn by the program (16 x 16, also at double size):
//   530, 533   an opening folder (Open 2nd / 1st XML file)
//   561        two sheets side by side (Compare Files)
//   562        two element boxes joined by a double arrow (Compare Elements)
//   563, 564   a green arrow down / up (Next / Prev Difference)
//   565, 566   a red arrow down / up beside a plus and a minus (Next / Prev Deleted/Added)
//   567        a magnifying glass (Find)
//   568        a diskette (Save XML Element)
//   569        a sheet with a pen (Open XML Editor)
//   570        a blue letter i sign (Ignore Elements)
//   571        a blue letter i sign with a 1 (Ignore Particular Element)
//   572 - 575  the same-level variants of 563 - 566: the arrow between two level bars
// Any other command has no picture (a null icon).
#include <QIcon>

namespace velmark {

QIcon ToolBarImage(int id);

}  // namespace velmark
