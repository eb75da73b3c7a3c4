// featureServices: the services the Conform tool hands the feature model (see featureServices.h).
#include "MicroStation/Features/tree/featureServices.h"

#include "MicroStation/Common/handOver.h"
#include "MicroStation/Features/tree/featureTableEntry.h"
#include "qvStatus/qvStatus.h"

using qv::kError;

namespace {

// Holds one copy of each table or function pointer handed over. The initialisers leave every
// pointer null, and the calls below take null to mean that the service has not arrived.
struct Services {
  FeatureSearchServices search{};
  FeatureByRangesQuestion byRanges = nullptr;
  FeatureToolsServices tools{};
  FeatureDisciplineServices disciplines{};
  FeatureNonKeyinSettings nonKeyin = nullptr;
  FeatureClipboardMode clipboard = nullptr;
};

// Built on first use, so registrations that run during static initialisation need no particular
// order between source files.
Services& services() {
  static Services s;
  return s;
}

}  // namespace

extern "C" {

// The table is copied, so the caller's struct need not outlive the call. Null puts back an empty
// table, and a second call replaces the whole table instead of merging members.
QV_EXPORT void featureServices_setSearch(FeatureSearchServices const* search) {
  handOver_record(__func__);
  services().search = search ? *search : FeatureSearchServices{};
}
QV_EXPORT void featureServices_setByRangesQuestion(FeatureByRangesQuestion question) {
  handOver_record(__func__);
  services().byRanges = question;
}
QV_EXPORT void featureServices_setTools(FeatureToolsServices const* tools) {
  handOver_record(__func__);
  services().tools = tools ? *tools : FeatureToolsServices{};
}
QV_EXPORT void featureServices_setDisciplines(FeatureDisciplineServices const* disciplines) {
  handOver_record(__func__);
  services().disciplines = disciplines ? *disciplines : FeatureDisciplineServices{};
}
QV_EXPORT void featureServices_setNonKeyinSettings(FeatureNonKeyinSettings apply) {
  handOver_record(__func__);
  services().nonKeyin = apply;
}
QV_EXPORT void featureServices_setClipboardMode(FeatureClipboardMode mode) {
  handOver_record(__func__);
  services().clipboard = mode;
}

// Points into the static table, so the pointer stays valid and shows later registrations too.
// Single members can still be null and need a test before they are called.
QV_EXPORT FeatureSearchServices const* featureServices_search(void) { return &services().search; }
QV_EXPORT FeatureByRangesQuestion featureServices_byRangesQuestion(void) { return services().byRanges; }
QV_EXPORT FeatureToolsServices const* featureServices_tools(void) { return &services().tools; }

QV_EXPORT double featureServices_errorScale(DgnModelRefP model) {
  auto get = services().tools.getErrorScale;
  return get ? get(model) : 0.0;
}
QV_EXPORT int featureServices_applyNonKeyinSettings(QVLIB_SYMBOLOGYDIALOG const* options) {
  auto apply = services().nonKeyin;
  return apply ? apply(options) : kError;
}
QV_EXPORT int featureServices_clipboardMode(void) {
  auto mode = services().clipboard;
  return mode ? mode() : FTE_CLIPBOARD_None;
}
QV_EXPORT WCharCP featureServices_disciplinesFolder(void) {
  auto get = services().disciplines.getFolder;
  return get ? get() : u"";
}
// When the service is missing this returns kError without writing to folder.
QV_EXPORT int featureServices_disciplineDir(WCharP folder, WCharCP disciplinesFolder, WCharCP disciplineName) {
  auto get = services().disciplines.getActiveDir;
  return get ? get(folder, disciplinesFolder, disciplineName) : kError;
}
// Needs both members, because the result of getFolder becomes the second argument of getActiveDir.
// With either one missing it returns kError before calling the other.
QV_EXPORT int featureServices_activeDisciplineDir(WCharP folder, WCharCP disciplineName) {
  FeatureDisciplineServices const& d = services().disciplines;
  if (!d.getActiveDir || !d.getFolder) return kError;
  return d.getActiveDir(folder, d.getFolder(), disciplineName);
}

}  // extern "C"
