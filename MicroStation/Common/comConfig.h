// comConfig: the product's configuration variables read in one pass into the settings record,
// the scan period (validated, and turned into two time ranges), files named by a variable, the
// workspace level names and the prompt that creates a missing level.
//
// The pass is driven by the settings table: every member of the configuration area that names a
// variable is read by the rule of its kind (switch, integer, low-byte weight, number, trimmed
// text, heap text); the few members with their own rule (whole texts, file lists, paths with
// defaults, the scan period, the error scales, the cleared attribute ids) are handled after it.
// It lives in the plug-in, not the toolkit, because it writes the plug-in's settings record.
#pragma once

#include "MicroStation/Common/mainSettings.h"
#include "MicroStation/Common/watermarkInfo.h"
#include "host/config/mdlSystemCfgVar.h"
#include "host/dgn/DgnTypes.h"
#include "qvTime/qvTime.h"

extern "C" {

// What the pass and the scan period ask of areas above this one, handed over by each when the
// plug-in loads (a static registration beside the function): the symbology engine's key-in
// reader (the watermark cross symbology, MicroStation/Features/descriptions/featureDefine.h) and the watermark
// reader (MicroStation/Watermark/watermarkRead.h). Until then the cross symbology stays cleared
// and a model holds no watermark (no element is a watermark or marker cell).
typedef int (*ComConfigSymbologyFromKeyin)(QVLIB_ELEMENTSYMBOLOGY* symbology, WCharCP script, int featureType,
                                           bool shapesAsLinear);
typedef struct ComConfigWatermarkReader {
  int (*readArray)(WatermarkInfo** records, int* count, DgnModelRefP model, int flags);
  void (*freeArray)(WatermarkInfo** records, int count);
  bool (*isSetValid)(WatermarkInfo const* record);
  bool (*isMarkerOrWatermark)(UInt32 filePos, DgnModelRefP model, bool* isMarker);
} ComConfigWatermarkReader;
void comConfig_setSymbologyReader(ComConfigSymbologyFromKeyin reader);
void comConfig_setWatermarkReader(ComConfigWatermarkReader const* reader);
// True when the element at filePos of the model carries a watermark or marker record (isMarker,
// when given, says which), through the watermark reader handed over; false until then.
bool comConfig_isMarkerOrWatermark(UInt32 filePos, DgnModelRefP model, bool* isMarker);

// Reads every product variable into the record (the heap texts are cleared, not freed, first:
// free them before). Always 0 (also for null, with no effect).
int comConfig_getVariables(DICTIONARY_SETTINGS* settings);
// Frees the record's heap texts and nulls them (null allowed). Always 0.
int comConfig_freeVariables(DICTIONARY_SETTINGS* settings);
// Deletes the host variable "QUORVEX_DRAWING_SCALE". 0.
int comConfig_undefineVariables(void);

// Finds the file named by the variable into out (256 characters). The search's status; 32768
// for a null name or description, an empty name, or an undefined variable (with warn, reported).
int comConfig_findFileByConfig(WCharP out, WCharCP variable, WCharCP description, WCharCP extra, bool warn);
// The workspace display name of the level into out (at least 64 characters): 0, or 32768 for a
// level without a name ("Unknown" is still written) or a null buffer.
int comConfig_setWSLevelName(WCharP out, ConfigurationVariableLevel level);

// 0 when both periods are in use and valid; else 32768 after reporting the first bad item of a
// period and clearing its flags. model and flag are not used.
int comConfig_validateScanPeriod(QVS_DIALOG_CONFORM_PERIOD* period, DgnModelRefP model, bool flag);
// The two scan periods in milliseconds since 1970 (see comConfig.cpp); the reference dates are
// written back when computed from the model. joined (may be null) is set when operator 2 joins
// them into one range from start 1 to end 2. Always 0.
int comConfig_getScanPeriod(double* start1, double* end1, double* start2, double* end2, DgnModelRefP model,
                            int segment1, int segment2, int mode1, int mode2, int op, int orSelector,
                            QVLIB_TIME_AND_DATE* date1, QVLIB_TIME_AND_DATE* date2, bool usePeriod2, bool* joined);
// The reference time (seconds since 1970) a watermark mode (3 to 10) takes from the records: the
// earliest or latest placement or invalidation of certifications or signatures; of equal times
// the first wins. False when no record qualifies or the mode is not a watermark mode.
bool comConfig_watermarkReferenceTime(WatermarkInfo* const* records, int count, int mode, uint32_t* time);

// Creates the level in the active model when it is missing, asking first with showMessages.
// 0 when it exists or was created; 32768 when refused or not possible; else the host's status.
int comConfig_promptCreateLevel(WCharCP name, bool showMessages, bool* doNotAsk);
// The nearest existing level of the name or its parents (cut at the last separator each time)
// into out (may be null). 0, or 32768 when none exists.
int comConfig_findParentLevelName(WCharP out, WCharCP name, WChar separator, DgnModelRefP model);

}  // extern "C"

// The reference date of a scan period in the record (iSec ... iYear) as a time record, and back.
template <typename PeriodDate>
inline QVLIB_TIME_AND_DATE comConfig_dateOf(PeriodDate const& d) {
  return QVLIB_TIME_AND_DATE{d.iSec, d.iMin, d.iHour, d.iDay, d.iMonth, d.iYear};
}
template <typename PeriodDate>
inline void comConfig_setDate(PeriodDate& d, QVLIB_TIME_AND_DATE const& t) {
  d.iSec = t.second, d.iMin = t.minute, d.iHour = t.hour, d.iDay = t.day, d.iMonth = t.month, d.iYear = t.year;
}
