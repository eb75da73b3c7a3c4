// toolsDisplay: resetting what a view shows for the element tools: the view's display set (the
// host keeps none apart from the selection set, so clearing it frees the selection when asked and
// redraws the view) and the Conform view's reset with its dialog refresh.
//
// Relies on the host's selection set and view redraw, and on the Conform dialog's refresh, which
// the Conform dialog hands over when the plug-in loads (toolsDisplay_setConformRefresh; nothing
// is refreshed before).
#pragma once

extern "C" {

// Optionally frees the selection set, clears the view's display set and optionally redraws the
// view (0-7). 0; 32768 for a view outside 0-7.
int toolsDisplay_resetViewDisplaySet(int view, bool freeSelection, bool redraw);
// Switches the Conform hide mode off, clears the display set of the Conform view (freeing the
// selection set and redrawing the view as asked) and refreshes the Conform dialog unless the
// dialog-refresh suppression flag is set.
void toolsDisplay_resetAndUpdateConform(bool freeSelection, bool redraw);
// The Conform dialog's refresh the reset calls.
typedef void (*ToolsConformRefresh)(void);
void toolsDisplay_setConformRefresh(ToolsConformRefresh refresh);

}  // extern "C"
