// PlaceTools: the host's own placement tools and active-symbology key-ins, as far as drafting by
// feature drives them: "ACTIVE LEVEL", "ACTIVE COLOR", "ACTIVE WEIGHT" and "ACTIVE STYLE" (and
// their short forms LV=, CO=, WT=, LC=; a level name may be in double quotes) set the active
// parameters; "PLACE LINE" starts a primitive command that adds a line with the active
// level and symbology for every two data points; "PLACE CELL" the active cell at each data point
// (its header on the active level); "XY=x,y[,z]" enters a data point (master units
// of the active model) for the active command, as a user's click would.
#pragma once

#include <string>

#include "host/text/HostTypes.h"

namespace placeTools {

// The command-name numbers the host's tools run under.
enum { kNamePlaceLine = 0x7001, kNamePlaceCell = 0x7002, kNamePlaceText = 0x7003 };

// Each returns a KEYIN_* outcome and, for a failure, the reason in message.
int activeLevel(std::u16string const& rest, std::string& message);
int activeColour(std::u16string const& rest, std::string& message);
int activeWeight(std::u16string const& rest, std::string& message);
int activeStyle(std::u16string const& rest, std::string& message);
int placeLine(std::string& message);
int placeCell(std::string& message);
// "PLACE TEXT text": the text at each data point, with the active level, colour, font, size and
// justification (without a text the tool places nothing).
int placeText(std::u16string const& rest, std::string& message);
// "RC=file": attaches the cell library.
int attachCellLibrary(std::u16string const& rest, std::string& message);
int dataPoint(std::u16string const& rest, std::string& message);

}  // namespace placeTools
