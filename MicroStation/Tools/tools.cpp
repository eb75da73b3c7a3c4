// tools: the error tolerance of a model and the unattended report run (least forms), the fence mode over the host's fence
// flags, and the drawing scale read from border-sheet references.
#include "MicroStation/Tools/tools.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "com/comLog.h"
#include "MicroStation/Common/mainSettings.h"
#include "host/dgn/mdlModelRef.h"
#include "host/dgn/mdlReference.h"
#include "host/ui/Fence.h"
#include "platform/rt_convert.h"
#include "platform/rt_guard.h"
#include "platform/rt_string.h"
#include "platform/rt_trim.h"
#include "qvConfig/qvConfig.h"
#include "qvData/dgnData.h"
#include "qvClip/qvClip.h"
#include "qvDgnFile/qvDgnFile.h"
#include "qvString/qvStringAsList.h"
#include "qvTChar/qvTChar.h"
#include "qvStatus/qvStatus.h"

using qv::kError;

namespace {

// The plug-in's fence clip for scans, and the references handed out to global clips (a clip
// is freed with its last reference, so a scan holding one survives a new global clip).
ClipVector*& globalClip() {
  static ClipVector* clip = nullptr;
  return clip;
}
std::map<ClipVector*, int>& clipReferences() {
  static std::map<ClipVector*, int> references;
  return references;
}

// Whether the model's display name ("file,model", the file by name and extension) matches a
// member of the border-sheet list (';' members with wildcards, "file" or "file,model").
bool isBorderRef(DgnModelRefP ref, WCharCP list) {
  WChar file[QVDGNFILE_NAME_SIZE] = u"", model[QVDGNFILE_NAME_SIZE] = u"";
  qvDgnFile_getFileNameAndModelName(file, model, ref);
  std::u16string name = file;
  size_t slash = name.find_last_of(u"\\/");
  if (slash != std::u16string::npos) name = name.substr(slash + 1);
  return qvDgnFile_isFileNameModelNameInList((name + u"," + model).c_str(), list, QVSTRING_WILDCARD_Alternatives) ||
         qvDgnFile_isFileNameModelNameInList(name.c_str(), list, QVSTRING_WILDCARD_Alternatives);
}

// One name of a reference display text: up to the next ',', blanks trimmed, the single quotes
// taken off, at most 255 characters.
std::u16string refToken(std::u16string_view text) {
  text = text.substr(0, text.find(u','));
  text = rt::trimmed(text);
  if (!text.empty() && text.front() == u'\'') text.remove_prefix(1);
  if (!text.empty() && text.back() == u'\'') text.remove_suffix(1);
  return std::u16string(text.substr(0, QVDGNFILE_FILE_SIZE - 1));
}

}  // namespace

extern "C" {

QV_EXPORT double tools_getErrorScale(DgnModelRefP model) {
  const auto& c = gSettings.config;
  if (c.dMaxErrorScale > 0) return c.dMaxErrorScale;
  // A global tolerance that is coarse against the model's master unit takes the minimum
  // master-unit error scale; a fine one needs no error scale.
  if (c.dMinMuErrorscale > 0 && model && c.dMaxErrorUors > qvDgnFile_getUorsByModelRef(model) * c.dMinMuErrorscale)
    return c.dMinMuErrorscale;
  return 0.0;
}

QV_EXPORT int tools_getActiveFenceMode(void) {
  const bool overlap = mdlFence_getOverlap(), clip = mdlFence_getClip();
  if ((!overlap && !clip) || mdlFence_getVoid()) return 0;
  if (overlap) return clip ? 3 : 1;
  return 2;
}

QV_EXPORT int tools_setActiveFenceMode(int mode) {
  // 0 inside, 1 overlap, 2 clip; any other value is clip with overlap.
  mdlFence_setClip(mode != 0 && mode != 1);
  mdlFence_setOverlap(mode != 0 && mode != 2);
  return 0;
}

QV_EXPORT ClipVector* tools_getFenceClip(void) {
  if (!mdlFence_isDefined()) return nullptr;
  ClipVector* clip = nullptr;
  if (mdlFence_getClipVector(&clip) != 0) return nullptr;
  return clip;
}

QV_EXPORT int toolsFence_getClipByMode(ClipVector** clip, int mode) {
  if (!clip) return kError;
  *clip = nullptr;
  tools_setActiveFenceMode(mode);
  *clip = tools_getFenceClip();
  return *clip ? 0 : kError;
}

QV_EXPORT int tools_getGlobalFenceClip(int mode) {
  tools_freeGlobalFenceClip();
  tools_setActiveFenceMode(mode);
  ClipVector*& global = globalClip();
  global = tools_getFenceClip();
  if (!global) return kError;
  clipReferences()[global] = 1;
  return 0;
}

QV_EXPORT ClipVector* tools_getGlobalFenceClipDescrP(void) {
  ClipVector* global = globalClip();
  if (global) ++clipReferences()[global];
  return global;
}

QV_EXPORT int tools_freeFenceClip(ClipVector** slot) {
  if (!slot || !*slot) return kError;
  auto& references = clipReferences();
  auto shared = references.find(*slot);
  // A reference to a global clip: the clip goes with its last reference.
  if (shared != references.end() && --shared->second > 0) {
    *slot = nullptr;
    return 0;
  }
  if (shared != references.end()) references.erase(shared);
  qvClip_free(*slot);
  mdlClipVector_free(slot);
  return 0;
}

QV_EXPORT int tools_freeGlobalFenceClip(void) {
  ClipVector*& global = globalClip();
  if (global) tools_freeFenceClip(&global);
  global = nullptr;
  return 0;
}

QV_EXPORT bool tools_isElemInsideClipArray(MSElementDescrCP element, ClipVector* const* clips, int count, bool overlapMode,
                                 DgnModelRefP model) {
  if (!element || !clips) return true;
  for (int i = 0; i < count; ++i)
    if (clips[i] && !qvClip_isElemInside(element, clips[i], overlapMode, nullptr, model)) return false;
  return true;
}

QV_EXPORT bool tools_isElemInsideGlobalFenceClip(MSElementDescrCP element) {
  ClipVector* global = globalClip();
  if (!element || !global) return true;
  return qvClip_isElemInside(element, global, mdlFence_getOverlap() != 0, nullptr, mdlModelRef_getActive());
}

QV_EXPORT MSElement* toolsFence_getFenceElm(void) {
  static MSElement buffer{};
  return &buffer;
}

QV_EXPORT bool toolsDrawingScale_isBorderRefByModel(DgnModelRefP reference) {
  return rt::guarded<bool>(false, [&] {
    WChar list[1024] = {};
    if (!reference || qvConfig_getString(u"_QUORVEX_BORDERSHEETS", list, 1023) != 0 || !list[0]) return false;
    return isBorderRef(reference, list);
  });
}

QV_EXPORT int toolsDrawingScale_readBorderRefFunc(DgnModelRefP ref, void* context) {
  auto* c = static_cast<ToolsBorderRefContext*>(context);
  if (!ref || !c || !c->list || !isBorderRef(ref, c->list)) return 0;
  // An attachment drawn at 1:1 and attached n times larger gives n; the model itself 1.
  double s = 0, attachment = 0;
  if (mdlModelRef_isReference(ref)) {
    if (mdlRefFile_getDoubleParameters(&attachment, REFERENCE_SCALE, ref) != 0 || attachment <= 0) return 0;
    s = 1 / attachment;
  } else if (mdlModelRef_isActiveModel(ref)) {
    s = 1;
  } else {
    return 0;
  }
  ++c->found;
  c->scale = s;
  char one[64];
  std::snprintf(one, sizeof one, "%.*f", c->decimals, s);
  const std::u16string member = rt::fromUtf8(one);
  const size_t used = std::char_traits<char16_t>::length(c->multiScales);
  qvTChar_snprintf(c->multiScales + used, 255 - static_cast<int>(used), used ? u", %s" : u"%s", member.c_str());
  return 0;
}

QV_EXPORT int toolsDrawingScale_readBorderRef(double* scale, WCharP multiScales, WCharCP list, DgnModelRefP model) {
  if (scale) *scale = 0;
  if (multiScales) multiScales[0] = 0;
  if (!list || !model) return 0;
  return rt::guarded<int>(0, [&] {
    ModelRefIteratorP walk = nullptr;
    if (!list[0] || mdlModelRefIterator_create(&walk, model,
                                               MODELREF_ITERATE_Root | MODELREF_ITERATE_References |
                                                   MODELREF_ITERATE_NonDisplayed,
                                               MODELREF_ITERATE_AllDepths) != 0)
      return 0;
    ToolsBorderRefContext context{};
    context.list = list;
    context.decimals = std::max(0, qvDgnFile_getUnitsAccuracy()) + 2;
    for (DgnModelRefP ref = mdlModelRefIterator_getFirst(walk); ref; ref = mdlModelRefIterator_getNext(walk))
      toolsDrawingScale_readBorderRefFunc(ref, &context);
    mdlModelRefIterator_free(&walk);
    if (scale) *scale = context.scale;
    if (multiScales && context.found >= 2) qvTChar_snprintf(multiScales, 255, u"%s", context.multiScales);
    return context.found;
  });
}

// The reference display text (toolsTexts) as file and model names.
QV_EXPORT int toolsDrawingScale_setByRefDisplayName(WCharCP text, WCharP file, WCharP model) {
  if (file) file[0] = 0;
  if (model) model[0] = 0;
  if (!text || !file) return kError;
  return rt::guarded<int>(kError, [&] {
    const std::u16string t = text;
    const std::u16string_view prefix = toolsTexts::kAttachRef, label = toolsTexts::kModel;
    // Another text names no reference: nothing to read, and no failure.
    if (t.size() < prefix.size() || rt_wcsnicmp(t.c_str(), prefix.data(), prefix.size()) != 0) return 0;
    const std::u16string_view rest = std::u16string_view(t).substr(t.find(u':') + 1);
    const std::u16string f = refToken(rest);
    // The model follows the file's token, so a file name holding "Model:" is no model.
    std::u16string m;
    for (size_t at = std::min(rest.find(u','), rest.size()); at + label.size() <= rest.size(); ++at)
      if (rt_wcsnicmp(rest.data() + at, label.data(), label.size()) == 0) {
        m = refToken(rest.substr(at + label.size()));
        break;
      }
    qvTChar_snprintf(file, QVDGNFILE_FILE_SIZE, u"%s", f.c_str());
    if (model) qvTChar_snprintf(model, QVDGNFILE_NAME_SIZE, u"%s", m.c_str());
    if (f.empty()) return 0;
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
