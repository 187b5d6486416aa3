#pragma once
// Chief header of the tree panes of the visual program.
//
// Usage by the program's shell:
//
//   PaneEnvironment env{&options, &rules, &comparison, &visual};
//   TreePanes panes(env);                         // both panes; place panes.Pane(0) and Pane(1)
//   panes.SetTreeFont(font);                      // "Font1", when stored
//   panes.SetPaneColors(colors);                  // "Colors"
//   panes.SetAutoSelect(box->isChecked());        // and on every toggle of the box
//   connect(&panes, &TreePanes::positionChanged, ...);    // "Line %d  Col %d" -> status 0 / 3
//   connect(&panes, &TreePanes::statusMessage, ...);      // "O#Deleting..."
//   connect(&panes, &TreePanes::nodeSelected, ...);       // navigation targets, commands
//   connect(&panes, &TreePanes::navigationReset, ...);
//
// Loading into pane i:
//   XMLTreeView& pane = panes.Pane(i);
//   panes.SetCompared(false);
//   pane.ClearPane(Clearing::IfLoaded);
//   pane.BeginLoad();
//   LoadOutcome o = loader.LoadDocument(path, pane.Document());
//   if (o is Loaded or LoadedWithErrors) pane.FinishLoad(); else pane.ClearPane(Clearing::Always);
//
// After Compare Files (both panes loaded, Comparison::CompareDocuments on
// Left().Document().root and Right().Document().root):
//   panes.SetCompared(true);
//   if (ViewMode != Normal) viewPruned = panes.ApplyViewFilter(ViewMode);
//   if (options.ExpandDiff) panes.ExpandDifferences(); else panes.ResetPanes(XMLTreeView::kFullRefresh);
//
// Commands: panes.ExpandSubtree(true) (1585, Ctrl+E), ExpandSubtree(false) (1586, Ctrl+S);
// Ctrl+C is handled by the panes themselves (CopyElementToClipboard). After DisplayFullMode or
// HandleNewLine changed: panes.SetAllRowCounts(). An editing command changes the links of a
// document inside pane.Model().Rebuild(change), then selects again.
// The panes' loading may run on another thread between BeginLoad and FinishLoad: the pane shows
// nothing and does not read the document meanwhile.
// The state the panes show (ElementState, images, colours) is reported by the XMLTreeModel roles.
#include "visual/panes/ElementState.h"
#include "visual/panes/ItemImages.h"
#include "visual/panes/PaneContext.h"
#include "visual/panes/RowCounts.h"
#include "visual/panes/TreePainter.h"
#include "visual/panes/TreePanes.h"
#include "visual/panes/XMLTreeModel.h"
#include "visual/panes/XMLTreeView.h"
