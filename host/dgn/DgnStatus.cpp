// The texts of the document model's status codes (DgnTypes.h), one table.
#include "host/dgn/DgnTypes.h"

namespace {

// Pairs one status code with its text; dgnHost_getStatusText searches these pairs by code.
struct StatusText {
  int status;
  // Points at a string literal, which lives as long as the program, so the pointer can be handed
  // out without copying.
  char16_t const* text;
};

// The codes are sparse (0, 10, 11, 68, then 32768 and up), so rows are matched by value and not
// indexed. Row order is free, but if a code were repeated, the first row would win.
constexpr StatusText kTexts[] = {
    {DGN_SUCCESS, u"Success"},
    {DGN_SCAN_END_OF_MODEL, u"End of model"},
    {DGN_SCAN_BUFFER_FULL, u"Scan buffer full"},
    {DGN_BAD_FILE_POSITION, u"No element at that file position"},
    {DGN_ERROR, u"General error"},
    {DGN_ELEMENT_DELETED, u"The element is deleted"},
    {DGN_BAD_ELEMENT, u"The element record is malformed"},
    {DGN_ELEMENT_TOO_LARGE, u"The element would exceed the largest element size"},
    {DGN_READ_ONLY, u"The design file is read-only"},
    {DGN_NO_ACTIVE_MODEL, u"No design file is active"},
    {DGN_MODEL_NOT_FOUND, u"No such model"},
    {DGN_DUPLICATE_NAME, u"The name is already in use"},
    {DGN_BAD_NAME, u"The name is empty or too long"},
    {DGN_LEVEL_NOT_FOUND, u"No such level"},
    {DGN_LEVEL_CODE_IN_USE, u"The level code is already in use"},
    {DGN_LINKAGE_NOT_FOUND, u"No such linkage"},
    {DGN_NOTHING_TO_UNDO, u"Nothing to undo"},
    {DGN_NOTHING_TO_REDO, u"Nothing to redo"},
    {DGN_OUT_OF_MEMORY, u"Out of memory"},
    {DGN_WRITE_CANCELLED, u"An application cancelled the write"},
    {DGN_FILE_NOT_FOUND, u"The file does not exist"},
    {DGN_FILE_NOT_COMPOUND, u"The file is not a design file (no compound-file header)"},
    {DGN_FILE_FOREIGN, u"The compound file is not a design file (no design-file storage)"},
    {DGN_FILE_DAMAGED, u"The design file is damaged"},
    {DGN_FILE_VERSION, u"The design file was written by a newer format version"},
    {DGN_FILE_WRITE_FAILED, u"The design file could not be written"},
    {DGN_FILE_IO, u"The file could not be read"},
    {DGN_FILE_NOT_CONVERTED, u"The v7 design file cannot be converted"},
    {DGN_FILE_DWG, u"The file is a DWG file, which this host cannot read"},
    {DGN_FILE_DXF_BINARY, u"The file is a binary DXF file; this host reads ASCII DXF files only"},
    {DGN_FILE_DXF_DAMAGED, u"The DXF file is damaged or cut short"},
};

}  // namespace

// Takes a plain int, so a caller may pass any number. The result points to constant text that the
// caller must neither change nor free. For example, 68 gives "No element at that file position".
extern "C" WCharCP dgnHost_getStatusText(int status) {
  for (auto const& t : kTexts)
    if (t.status == status) return t.text;
  // Reached when no row has the code, for example -1.
  return u"Unknown status";
}
