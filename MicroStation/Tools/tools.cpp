// tools: the error tolerance of a model and the unattended report run (least forms), the fence mode over the host's fence
// flags, and the drawing scale read from border-sheet references.
#include "MicroStation/Tools/tools.h"

#include <cmath>
#include <string>
#include <vector>

#include "com/comLog.h"
#include "host/dgn/mdlReference.h"
#include "host/ui/Fence.h"
#include "platform/rt_guard.h"
#include "qvConfig/qvConfig.h"
#include "qvDgnFile/qvDgnFile.h"
#include "qvString/qvStringAsList.h"
#include "qvTChar/qvTChar.h"

namespace {

bool isBorderRef(DgnModelRefP ref, WCharCP list) {
  WChar file[QVDGNFILE_NAME_SIZE] = u"", model[QVDGNFILE_NAME_SIZE] = u"";
  qvDgnFile_getFileNameAndModelName(file, model, ref);
  std::u16string name = file;
  size_t slash = name.find_last_of(u"\\/");
  if (slash != std::u16string::npos) name = name.substr(slash + 1);
  return qvStringAsList_isMember(list, name.c_str(), u";", u" \t", true) ||
         qvStringAsList_isMember(list, (name + u"," + model).c_str(), u";", u" \t", true);
}

}  // namespace

extern "C" {

double tools_getErrorScale(DgnModelRefP) { return 0.0; }

__attribute__((weak)) int batch_runCertifyOrReport(WCharCP jobFile) {
  comLog_print(true, 0, u"*** The batch report of job '%s' is not built yet", jobFile ? jobFile : u"");
  return 32768;
}

int tools_getActiveFenceMode(void) { return (mdlFence_getClip() ? 2 : 0) | (mdlFence_getOverlap() ? 1 : 0); }

int tools_setActiveFenceMode(int mode) {
  if (mode < 0 || mode > 3) return 32768;
  mdlFence_setClip((mode & 2) != 0);
  mdlFence_setOverlap((mode & 1) != 0);
  return 0;
}

int toolsFence_getClipByMode(ClipVector** clip, int mode) {
  if (!clip) return 32768;
  *clip = nullptr;
  if (tools_setActiveFenceMode(mode) != 0) return 32768;
  return mdlFence_getClipVector(clip) == 0 ? 0 : 32768;
}

bool toolsDrawingScale_isBorderRefByModel(DgnModelRefP reference) {
  return rt::guarded<bool>(false, [&] {
    WChar list[1024] = {};
    if (!reference || qvConfig_getString(u"_QUORVEX_BORDERSHEETS", list, 1023) != 0 || !list[0]) return false;
    return isBorderRef(reference, list);
  });
}

int toolsDrawingScale_readBorderRef(double* scale, WCharP multiScales, WCharCP list, DgnModelRefP model) {
  if (scale) *scale = 0;
  if (multiScales) multiScales[0] = 0;
  if (!list || !list[0] || !model) return 0;
  return rt::guarded<int>(0, [&] {
    std::vector<double> scales;
    int found = 0;
    for (int i = 0, n = mdlRefFile_getCount(model); i < n; ++i) {
      DgnModelRefP ref = mdlRefFile_getByIndex(model, i);
      if (!ref || !isBorderRef(ref, list)) continue;
      ++found;
      double attachment = 0;
      if (mdlRefFile_getDoubleParameters(&attachment, REFERENCE_SCALE, ref) != 0 || attachment <= 0) continue;
      double s = 1 / attachment;
      bool known = false;
      for (double k : scales) known = known || std::fabs(k - s) < 1e-9 * s;
      if (!known) scales.push_back(s);
    }
    if (scale && !scales.empty()) *scale = scales.front();
    if (multiScales) {
      std::u16string text;
      for (double s : scales) {
        WChar one[64];
        qvTChar_snprintf(one, 63, u"%g", s);
        if (!text.empty()) text += u",";
        text += one;
      }
      qvTChar_snprintf(multiScales, 255, u"%s", text.c_str());
    }
    return found;
  });
}

}  // extern "C"
