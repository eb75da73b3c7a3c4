// The dgnhost program's own key-ins, beside the host's and the application loader's:
//   dialog png [ID] FILE   writes the picture of an open dialog (ID, or the one opened last) as PNG
#pragma once

namespace dgnhostCli {

inline constexpr char kDialogPngWords[] = "DIALOG PNG";
inline constexpr char kDialogPngUsage[] = "usage: dialog png [ID] FILE";
inline constexpr char kNoSuchDialog[] = "no dialog of that id is open";
inline constexpr char kNoOpenDialog[] = "no dialog is open";
inline constexpr char kPngNotWritten[] = "the picture cannot be written";

// Adds the key-ins above (and the loader's, appHost_installKeyins) for the host's task; the
// sessions call it at their start, since a dispatcher reset forgets added key-ins.
void installSessionKeyins();

}  // namespace dgnhostCli
