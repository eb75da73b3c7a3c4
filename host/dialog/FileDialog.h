// The host's file-open dialog and file-list editor, headless.
//
// A file request is described by the file-open parameter record (FileOpenParams): the mode word,
// a proposed name, the filter list with its default filter, a folder, the configuration variable
// that names the default folder, a title and the user-preference id under which the host
// remembers the last file chosen. There is no window: the answer comes, in this order, from the
// scripted answer queue, or else from the mode the dialog manager runs in (MessageBox.h):
//   scripted  (tests)     the request is a test failure: counted, logged and cancelled;
//   console   (dgnhost)   the request is printed and a path is read from the console input; an
//                         empty line or the end of the input cancels;
//   batch                 the request is cancelled and logged.
// A chosen name without a folder lies in the folder the dialog started in. Every request is
// recorded (kind, title, filters, folder, proposed name, answer) so that a test can assert what
// the user would have seen. dlgHost_reset (MessageBox.h) clears queue, records and counters.
#pragma once

#include <cstdint>

#include "host/file/mdlFile.h"
#include "host/stringlist/StringList.h"
#include "host/text/HostTypes.h"

extern "C" {

// Bits of the mode word. 16 asks for an existing file to open; 4128 is the save dialog that
// starts from, and remembers, the file last chosen under the record's user-preference id.
enum {
  FILEOPEN_MODE_Open = 0x0010,
  FILEOPEN_MODE_Save = 0x0020,
  FILEOPEN_MODE_Remember = 0x1000,
  FILEOPEN_MODE_SaveRemembered = FILEOPEN_MODE_Save | FILEOPEN_MODE_Remember,  // 4128
};

enum { FILEOPEN_FILTER_LENGTH = 512 };

// The host's file-open parameter record; callers clear it before filling it.
typedef struct FileOpenParams {
  int32_t openMode;                          // FILEOPEN_MODE_* bits
  WChar defaultName[MAXFILELENGTH];          // proposed name (may hold a folder)
  WChar defaultFilter[MAXFILELENGTH];        // the filter shown first, e.g. "*.dsn"
  WChar filterString[FILEOPEN_FILTER_LENGTH];  // "pattern,description[,pattern,description...]"
  WChar defaultDir[MAXFILELENGTH];           // folder to start in, or a file whose folder it is
  WChar dirCfgVar[MAXFILELENGTH];            // configuration variable naming the default folder
  WChar title[MAXFILELENGTH];
  int32_t userPrefId;                        // where the host remembers the last file; 0 none
} FileOpenParams;

// Host status of a request the user cancelled (or that no one answered).
enum { FILEDLG_STATUS_Cancelled = 1 };

// Runs the file-open dialog. The dialog starts in the record's folder (a file there names its
// folder and proposes its name), else the folder of startName (may be null), else that of the
// proposed name, else the first folder of the record's configuration variable; it proposes the
// name part of startName, else of the record's proposed name. 0 with the chosen full path in
// chosen (MAXFILELENGTH characters); FILEDLG_STATUS_Cancelled with chosen untouched; 32768 for
// a null argument. A save chosen with FILEOPEN_MODE_Remember and a user-preference id is
// remembered under that id (mdlUserPrefs_getFileName).
int mdlDialog_fileOpenExt(WCharP chosen, WCharCP startName, FileOpenParams const* params, int reserved);

// File-list editor attributes: folder mode lists folders instead of files.
enum { FILELISTATTR_DIRECTORIES = 128 };
enum { FILELIST_ACTION_OK = 3, FILELIST_ACTION_CANCEL = 4 };

// Runs the file-list editor starting in startFolder with the filter (files only), the title and
// the list title. Returns a new host string list (mdlStringList_destroy) of the chosen paths,
// empty when cancelled, null only for an exhausted heap; *action (may be null) receives
// FILELIST_ACTION_OK or FILELIST_ACTION_CANCEL.
StringListP mdlFileList_edit(int* action, WCharCP startFolder, WCharCP filter, WCharCP title, WCharCP listTitle,
                             int attributes);

// --- how requests are answered ----------------------------------------------------------------

// Queues the answer for the next file request: a path (relative to the folder the dialog starts
// in, or full), or null to cancel it.
void dlgHost_pushFileAnswer(WCharCP path);
int dlgHost_pendingFileAnswerCount(void);

// --- what was asked ---------------------------------------------------------------------------

typedef enum DlgHostFileRequestKind {
  DLGHOST_FILE_OPEN = 0,      // file-open dialog, an existing file
  DLGHOST_FILE_SAVE = 1,      // file-open dialog in save mode
  DLGHOST_FILE_LIST = 2,      // file-list editor, files
  DLGHOST_FILE_FOLDER = 3,    // file-list editor in folder mode
} DlgHostFileRequestKind;

// Where an answer came from: the DlgHostAnswerSource values of MessageBox.h (script, console,
// default for batch and empty console input, unanswered in scripted mode).
typedef struct DlgHostFileRequest {
  int kind;                // DlgHostFileRequestKind
  int openMode;            // the record's mode word (0 for the file-list editor)
  int userPrefId;
  WCharCP title;           // the texts are owned by the record; valid until dlgHost_reset
  WCharCP filterString;    // the filter list (the file-list editor's filter)
  WCharCP defaultFilter;   // the list title for the file-list editor
  WCharCP folder;          // the folder the dialog started in
  WCharCP proposedName;    // the name it proposed (no folder)
  WCharCP chosen;          // the full path chosen; empty when cancelled
  int source;              // DlgHostAnswerSource
} DlgHostFileRequest;

int dlgHost_fileRequestCount(void);
bool dlgHost_getFileRequest(int index, DlgHostFileRequest* out);
// File requests that met scripted mode with no queued answer. Tests assert it is 0.
int dlgHost_unansweredFileRequestCount(void);

}  // extern "C"
