// adminMenuFile: the product's menu file, which the administration opens in the text editor and
// reloads and the frame reads at start-up: its path from a configuration variable (else the
// server's default menu for the CAD platform), and its load.
#pragma once

extern "C" {

// The menu file (511 characters) and its template (255) from the variable; always 0x8000.
int adminMenuFile_getPath(char* menuFile, char* templateFile, const char* variable);
// Loads the menu file; 0x8000, as the product menu is the host's menu resource and there is no
// menu file to load here (a least form by design).
int adminMenuFile_load(void);

}  // extern "C"
