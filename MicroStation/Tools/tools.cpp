// tools: the error tolerance of a model and the unattended report run (least forms), the fence mode over the host's fence
// flags, and the drawing scale read from border-sheet references.
#include "MicroStation/Tools/tools.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "com/comLog.h"
#include "MicroStation/Common/mainSettings.h"
#include "host/dgn/mdlModelRef.h"
#include "host/dgn/mdlReference.h"
#include "host/ui/Fence.h"
#include "platform/rt_convert.h"
#include "platform/rt_guard.h"
#include "qvConfig/qvConfig.h"
#include "qvData/dgnData.h"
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
  comLog_print(true, 0, toolsTexts::kBatchReportNotBuilt, jobFile ? jobFile : u"");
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

int toolsDrawingScale_setByRefDisplayName(WCharCP text, WCharP file, WCharP model) {
  if (file) file[0] = 0;
  if (model) model[0] = 0;
  if (!text) return 32768;
  return rt::guarded<int>(32768, [&] {
    const std::u16string t = text, head = std::u16string(toolsTexts::kAttachRef) + u" '";
    const std::u16string modelPart = std::u16string(u"', ") + toolsTexts::kModel + u" '";
    if (t.rfind(head, 0) != 0 || t.size() < head.size() + 2 || t.back() != u'\'') return 32768;
    const std::u16string body = t.substr(head.size(), t.size() - head.size() - 1);
    const size_t split = body.find(modelPart);
    const std::u16string f = split == std::u16string::npos ? body : body.substr(0, split);
    const std::u16string m = split == std::u16string::npos ? u"" : body.substr(split + modelPart.size());
    if (f.empty() || f.size() >= QVDGNFILE_FILE_SIZE || m.size() >= QVDGNFILE_NAME_SIZE) return 32768;
    if (file) qvTChar_snprintf(file, QVDGNFILE_FILE_SIZE, u"%s", f.c_str());
    if (model) qvTChar_snprintf(model, QVDGNFILE_NAME_SIZE, u"%s", m.c_str());
    const std::u16string member = m.empty() ? f : f + u"," + m;
    double scale = 0;
    WChar multi[256] = u"";
    if (toolsDrawingScale_readBorderRef(&scale, multi, member.c_str(), mdlModelRef_getActive()) > 0) {
      auto& ds = gSettings.tools.ToolsDrawingScale;
      ds.ScaleFromRef = scale;
      std::snprintf(ds.MultiScalesFromRef, sizeof ds.MultiScalesFromRef, "%s", rt::toUtf8(multi).c_str());
    }
    return 0;
  });
}

}  // extern "C"

// The drawing scale (least form until the drawing-scale tool is built): the stored scale and
// multi-scale text, else the border-sheet references.
extern "C" __attribute__((weak)) int toolsDrawingScale_get(double* scale, char* multiScales, DgnModelRefP model) {
  auto& ds = gSettings.tools.ToolsDrawingScale;
  double found = 0;
  WChar multi[256] = {};
  int source = 0;
  if (dgnData_readDrawingScaleFromDGN(&found, model) != 0 || found <= 0) {
    found = 0;
    WChar borders[1024] = {};
    if (qvConfig_getString(u"_QUORVEX_BORDERSHEETS", borders, 1023) == 0 &&
        toolsDrawingScale_readBorderRef(&found, multi, borders, model) > 0 && found > 0)
      source = 2;
    else
      return 0x8000;
  } else {
    dgnData_readMultiScaleFromDGN(multi, model);
  }
  ds.DrawingScaleSource = source;
  const std::string text = rt::toUtf8(multi);
  std::memset(ds.MultiScales, 0, sizeof ds.MultiScales);
  std::strncpy(ds.MultiScales, text.c_str(), sizeof ds.MultiScales - 1);
  if (scale) *scale = found;
  if (multiScales) {
    std::memset(multiScales, 0, 256);
    std::strncpy(multiScales, text.c_str(), 255);
  }
  return 0;
}
