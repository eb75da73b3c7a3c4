// fteItemRules: what the option items add to the value the host stored in the edit buffer,
// before the items hook commits it: range lists rewritten in compressed ascending form, the
// feature's current size or scale added to an allowed list that leaves it out (with a note),
// typed sizes and hatch values carried into their locked partners, angles brought into
// -360..360, a match switch turned on over an empty value taking the host's active value, and
// the locks redrawn when a switch they follow changes; the colour pickers show and give back
// their feature colours, and a chosen text or dimension style brings its settings.
#pragma once

#include "host/dialogmgr/DialogMgr.h"

// The rule of the item whose value really changed (a state-changed message); nothing for an
// item without one.
void fteItemRules_stateChanged(DialogItemMessage* dim);
// The refresh of an item from the edit buffer: a colour picker shows its feature colour.
void fteItemRules_synchronize(DialogItemMessage* dim);
// A value about to be stored: the key-in text 40401 is read back into the edit buffer (what the
// script names) and, when it differs from the stored script, replaces it and is committed (not
// in the set-symbology dialog).
void fteItemRules_valueStored(DialogItemMessage* dim);
