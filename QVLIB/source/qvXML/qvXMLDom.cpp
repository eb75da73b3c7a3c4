// qvXMLDom: the save of the plug-in's XML documents with the folder created first and a retry
// prompt while the folder cannot be made or the file cannot be written.
#include "qvXML/qvXMLDom.h"

#include <string>

#include "host/dialog/MessageBox.h"
#include "host/file/mdlFile.h"
#include "qvDialog/qvDialog.h"
#include "qvFile/qvFile.h"
#include "qvStatus/qvStatus.h"
#include "qvTChar/qvTextCore.h"

namespace {

using qv::kError;
constexpr int kSaveFailedBox = DIALOGID_MsgBoxConfirm;
constexpr size_t kMessagePathChars = 255;

constexpr WChar kFolderNotCreated[] =
    u"ERROR: Couldn't create %s folder at location:\n '%s'\n\nPlease check that you have the necessary privileges "
    u"to create folders in this location.\n\nRetry?";
constexpr WChar kFileNotWritten[] =
    u"WARNING: Couldn't write to XML output file:\n '%s'\n\nPlease check that you have write permissions to this "
    u"location and that the file is not currently open in another application.\n\nRetry?";

std::u16string cut(std::u16string text) {
  if (text.size() > kMessagePathChars) text.resize(kMessagePathChars);
  return text;
}

}  // namespace

extern "C" {

QV_EXPORT int qvXMLDom_save(XmlDomRef dom, int format, WCharCP path, WCharCP text2, WCharCP text3, WCharCP encoding,
                  bool byteOrderMark, bool indent, bool declaration, WCharCP folderKind) {
  if (!dom || !path) return kError;
  return qvText::guarded(kError, [&] {
    WChar device[MAXDEVICELENGTH], directory[MAXDIRLENGTH], folder[MAXFILELENGTH];
    qvFile_parseName(path, device, directory, nullptr, nullptr);
    qvFile_buildName(folder, device, directory, nullptr, nullptr);
    const std::u16string folderText = cut(folder), pathText = cut(path);
    int status = kError;
    // Each failure is shown with "Retry?"; OK tries again, any other answer gives up.
    for (int answer = ACTIONBUTTON_OK; answer == ACTIONBUTTON_OK;) {
      if (folder[0] && qvFile_ensurePathExists(folder, true) != 0) {
        answer = qvDialog_openMessageBoxV(kSaveFailedBox, MessageBoxIconType_Warning, kFolderNotCreated,
                                          folderKind ? folderKind : u"", folderText.c_str());
        continue;
      }
      status = mdlXMLDom_save(dom, format, path, text2, text3, encoding, byteOrderMark, indent, declaration);
      if (status == 0) break;
      answer = qvDialog_openMessageBoxV(kSaveFailedBox, MessageBoxIconType_Warning, kFileNotWritten, pathText.c_str());
    }
    return status;
  });
}

}  // extern "C"
