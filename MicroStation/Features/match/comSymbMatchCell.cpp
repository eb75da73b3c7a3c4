// comSymbMatchCell: the cell tests of a Cell feature: name, point or graphic, annotation cell and
// scale, the X/Y/Z scales (counted as one test when they agree), proportional scale, the
// library tests (library, geometry, levels, definition date, data-field count), tags and
// enter-data fields.
//
// The library tests take the definition's values from the cell-library cache (with cell caching
// on) or read them through comSymb_readCellInfoFromLib: from the named library, or without one
// from the attached library and the standard cell libraries, so a cell that is in a standard
// library is found whether or not the library is named, cached or not.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "MicroStation/Features/cellcache/comSymbCellCache.h"
#include "MicroStation/Features/match/comSymbMatchInternal.h"
#include "MicroStation/Features/symbology/qvSymbRead.h"
#include "MicroStation/Common/mainSettings.h"
#include "platform/rt_format.h"
#include "platform/rt_guard.h"
#include "qvCell/qvCell.h"
#include "qvDgnFile/qvDgnFile.h"
#include "qvMath/qvMath.h"
#include "qvString/qvStringMatch.h"
#include "qvString/qvStringTruncate.h"

namespace comSymbMatch {
namespace {

constexpr auto kDataFieldLevel = QVSTRING_WILDCARD_Level(3);  // wildcard level of data-field patterns

// The members of a "," list with '"' protecting separators (quotes kept out), empty ones kept.
std::vector<std::string> members(const char* list) {
  // Splits on commas outside quotes. A quote only toggles the state and is dropped, so 1="a,b",2=c
  // yields 1=a,b and 2=c; after an unclosed quote the rest of the list is one member.
  std::vector<std::string> out;
  std::string m;
  bool quoted = false;
  for (const char* p = list; p && *p; ++p) {
    if (*p == '"') quoted = !quoted;
    else if (*p == ',' && !quoted) out.push_back(m), m.clear();
    else m.push_back(*p);
  }
  // The last member has no comma behind it to push it. A non-empty list gets it even when blank,
  // so "a," yields "a" and an empty member, while a null or empty list yields no members at all.
  if (!m.empty() || (list && *list)) out.push_back(m);
  return out;
}

// The file-name part of a path (after the last '\' or '/').
std::string fileNameOf(const char* path) {
  std::string p = path ? path : "";
  // Both separators are searched, so mixed paths work. A name without either comes back whole, and
  // a path ending in one gives an empty text.
  size_t cut = p.find_last_of("\\/");
  return cut == std::string::npos ? p : p.substr(cut + 1);
}

// A host time (milliseconds since 1970) as a date text and a time text.
void timeTexts(double ms, std::u16string* date, std::u16string* time) {
  // The division and cast drop the milliseconds, so two times within the same second produce equal
  // texts. gmtime_r then renders UTC, which keeps the texts independent of the machine's time
  // zone.
  std::time_t t = std::time_t(ms / 1000);
  std::tm tm{};
  gmtime_r(&t, &tm);
  char d[32], h[32];
  std::strftime(d, sizeof d, "%Y-%m-%d", &tm);
  std::strftime(h, sizeof h, "%H:%M:%S", &tm);
  *date = wide(d);
  *time = wide(h);
}

// Tests the enabled axes against the feature's scales and adds the outcome to the score in one go
// at the end. Returns true only when an axis failed and the run stops at the first failure;
// otherwise failures show only in r.ok, the flags and the texts.
bool scaleTests(QVLIB_SYMBOLOGYDIALOG const& o, QVLIB_ELEMENTSYMBOLOGY const& e, Run& r) {
  double const drawScale = r.drawScale, tolUors = r.tolUors, errScale = r.errScale;
  WCharCP const multiScaleList = r.multiScaleList;
  bool const useRanges = r.useRanges;
  DgnModelRefP const model = r.model;
  QVLIB_SYMBOLOGYSWITCHES const& sw = o.switches;
  QVLIB_ELEMENTSYMBOLOGY const& f = o.symbology;
  // The scale context of the feature's cell scale mode.
  std::u16string list;
  // Mode 0 compares with the caller's scale list and drawing scale. Mode 2 does the same but also
  // admits 1.0. With any other mode the list stays empty and the scale 1, so the drawing scale has
  // no influence.
  double scale = 1;
  if (f.cellScaleMode == 0) {
    if (multiScaleList) list = multiScaleList;
    scale = drawScale;
  } else if (f.cellScaleMode == 2) {
    WChar number[64];
    // Without a caller's list the drawing scale itself becomes the first entry, so the comma
    // appended below always follows a value: drawing scale 50 gives "50.000000,1.000000", and the
    // list "20,50" gives "20,50,1.000000".
    if (multiScaleList && *multiScaleList) list = multiScaleList;
    else rt_swprintf(number, 64, u"%lf", drawScale), list = number;
    rt_swprintf(number, 64, u"%lf", 1.0);
    list += u",";
    list += number;
    scale = drawScale;
  }
  comSymbRange::MultiScales scales = comSymbRange::MultiScales::parse(list.c_str());
  FeatureRanges const& ranges = rangesOf(o);
  DPoint3d es = qvSymb::get(e.scale), fs = qvSymb::get(f.scale);
  int tested = 0, passed = 0, sum = 0;
  // Tests one axis and returns true only when the comparison must end. A hit adds 100 to sum and a
  // miss its likeness; the mismatch text shows the feature's value, not the element's.
  auto axis = [&](double ev, double fv, bool rangeOn, comSymbRange::DoubleRanges const& range, WCharCP textId,
                  int32_t QVLIB_MISMATCHFLAGS::*flag) {
    ++tested;
    int likeness = 0;
    // The range takes part only when both the caller and the axis's own range switch allow it; a
    // null range leaves the comparison to the two values and the scales.
    bool hit = comSymbRange::matchTwoDoublesInRangeWithMultiScale(ev, fv, useRanges && rangeOn ? &range : nullptr,
                                                                   {scales, scale, tolUors, errScale, model, false},
                                                                   nullptr, &likeness);
    if (hit) {
      ++passed, sum += 100;
      return false;
    }
    sum += likeness;
    r.text(textId, fv);
    r.ok = false;
    if (r.flags) r.flags->*flag = 1;
    return r.stopAtFirst;
  };
  if (on(sw.scaleXOn) &&
      axis(es.x, fs.x, on(sw.scaleXRangeOn), ranges.scaleX, symbText::kCellScaleX, &QVLIB_MISMATCHFLAGS::scaleXOn))
    return true;
  if (on(sw.scaleYOn) &&
      axis(es.y, fs.y, on(sw.scaleYRangeOn), ranges.scaleY, symbText::kCellScaleY, &QVLIB_MISMATCHFLAGS::scaleYOn))
    return true;
  // Z counts neither as passed nor as failed when the element's Z scale compares equal to 0 or the
  // model is not 3D, so flat cells are not judged by it.
  if (on(sw.scaleZOn) && !qvMath_compareDoublesWithinUOR(es.z, 0, model, 1.0, nullptr, false) &&
      qvDgnFile_is3D(model) &&
      axis(es.z, fs.z, on(sw.scaleZRangeOn), ranges.scaleZ, symbText::kCellScaleZ, &QVLIB_MISMATCHFLAGS::scaleZOn))
    return true;
  int failed = tested - passed;
  // Agreeing axes collapse into one test. Three hits (3, 0, sum 300) become 1, 0 and 100; three
  // misses with likeness 40, 50 and 60 become 0, 1 and 50. A mixed result stays as counted: two
  // hits and a miss of 30 give 2, 1 and 230. The check of tested also prevents a division by zero.
  if (tested > 0 && (passed == tested || failed == tested)) passed /= tested, failed /= tested, sum /= tested;
  if (r.score) r.score->matchWeight += passed, r.score->mismatchWeight += failed, r.score->scoreSum += sum;
  return false;
}

// The library tests; true when the comparison ends.
bool libraryTests(QVLIB_SYMBOLOGYDIALOG const& o, QVLIB_ELEMENTSYMBOLOGY const& e, Run& r, DgnModelRefP model,
                  int nameWeight) {
  QVLIB_SYMBOLOGYSWITCHES const& sw = o.switches;
  QVLIB_ELEMENTSYMBOLOGY const& f = o.symbology;
  bool const libraryOn = on(sw.cellLibraryOn), geometryOn = on(sw.libraryChecksumOn),
             levelsOn = on(sw.levelChecksumOn), dateOn = on(sw.libraryDateOn), countOn = on(sw.dataFieldCountOn);
  if (!libraryOn && !geometryOn && !levelsOn && !dateOn && !countOn) return false;
  // The parameter sw is the single switch handed in and hides the switch block of the same name.
  auto setFlag = [&](bool sw, int32_t QVLIB_MISMATCHFLAGS::*flag) {
    if (sw && r.flags) r.flags->*flag = 1;
  };
  // Fails all the enabled tests it covers with a single text, and returns true only when the run
  // stops at the first failure. withCount tells whether the data-field count is among them.
  // Nothing is added to scoreSum, so these failures carry no likeness.
  auto failGroup = [&](bool withCount, WCharCP textId, std::u16string const& text) {
    r.ok = false;
    // The text is recognised by its pointer, not its characters, so callers must pass the symbText
    // constant itself. The not-in-library text raises the library flag even when the library
    // switch is off.
    setFlag(libraryOn || textId == symbText::kCellNotInLibrary, &QVLIB_MISMATCHFLAGS::cellLibraryOn);
    setFlag(geometryOn, &QVLIB_MISMATCHFLAGS::libraryChecksumOn);
    setFlag(levelsOn, &QVLIB_MISMATCHFLAGS::levelChecksumOn);
    setFlag(dateOn, &QVLIB_MISMATCHFLAGS::libraryDateOn);
    if (withCount) setFlag(countOn, &QVLIB_MISMATCHFLAGS::dataFieldCountOn);
    if (textId == symbText::kCellNotInStandard) r.text(textId);
    else r.text(textId, text.c_str());
    if (r.stopAtFirst) return true;
    // With only geometry and date switched on, a call with withCount adds 1 + 1 + 1 = 3, and one
    // without it adds 0 + 1 + 1 = 2.
    if (r.score)
      r.score->mismatchWeight += (withCount ? 1 : int(libraryOn)) + geometryOn + levelsOn + dateOn +
                                 (withCount && countOn);
    return false;
  };

  // An element without a cell name has nothing to look up, so the group fails before any library
  // is touched.
  if (!e.cellName[0]) {
    // Every enabled library test fails with one text.
    WChar shortPath[32];
    std::u16string path = wide(f.cellLibrary);
    qvStringTruncate_right(shortPath, path.c_str(), nullptr, 20);
    // A path of up to 20 characters is shown whole, replacing what the truncation wrote; with its
    // terminator it takes at most 21 of the 32 places.
    if (path.size() <= 20) std::memcpy(shortPath, path.c_str(), (path.size() + 1) * sizeof(WChar));
    return failGroup(true, symbText::kCellNotInLibrary, shortPath);
  }

  // Null stands for no particular library, both when the library test is off and when the feature
  // names none.
  const char* library = libraryOn && f.cellLibrary[0] ? f.cellLibrary : nullptr;
  // With the name test on, the definition looked up is the one the feature names, so the element's
  // geometry, levels and date are held against that cell even if its own name differs.
  const char* cell = on(sw.cellNameOn) && f.cellName[0] ? f.cellName : e.cellName;
  bool libraryFound = true, cellFound = false;
  uint32_t geometry = 0, levels = 0, header = 0;
  double modified = 0;
  int count = 0;
  // Status 0 means the cache answered, not that the cell exists: cellFound may still be false, and
  // then no direct read follows. The count is requested only when its test is on.
  bool cached = gSettings.config.bCellCaching &&
                comSymbMatch_findCellInLibraryCached(wide(library).c_str(), wide(cell).c_str(), o.selectCellRegex,
                                                     nullptr, &libraryFound, &cellFound, &geometry, &levels,
                                                     &modified, countOn ? &count : nullptr, &header, false, false,
                                                     true, false) == 0;
  if (!cached) {
    // The library is checked separately from the cell so that a missing library and a missing cell
    // get different texts. Without a named library this step counts as found, and the read decides
    // alone.
    libraryFound = !library || qvCell_getLibraryObject(wide(library).c_str()) != nullptr;
    cellFound = libraryFound && comSymb_readCellInfoFromLib(&geometry, &levels, &modified, &count, &header, cell,
                                                            library, model) == 0;
  }
  std::u16string libraryName = wide(fileNameOf(f.cellLibrary).c_str());
  // No definition means nothing to compare, so the group fails here and the single tests below,
  // which would run against zeros, are not reached. The data-field count is left out of this
  // failure.
  if (!cellFound) {
    if (!libraryOn) return failGroup(false, symbText::kCellNotInStandard, u"");
    return failGroup(false, libraryFound ? symbText::kCellNotInLibrary : symbText::kCellLibraryNotFound, libraryName);
  }

  // For shared cell elements the geometry, level and date tests are passed over and count neither
  // way; presence in the library and the data-field count still apply.
  bool const shared = e.elementType == MSELM_TYPE_SharedCell;
  if (libraryOn) {
    r.pass();
    // With the name test off, the lookup used the element's own name, so finding it also counts as
    // a name agreement, with the weight the name test would have had.
    if (!on(sw.cellNameOn)) r.pass(100, nameWeight);
  }
  if (geometryOn && !shared) {
    if (e.cellGeometryHash == geometry) {
      r.pass();
    } else {
      r.text(symbText::kCellGeometry);
      if (r.fail(&QVLIB_MISMATCHFLAGS::libraryChecksumOn)) return true;
    }
  }
  if (levelsOn && !shared) {
    if (e.cellLevelHash == levels) {
      r.pass();
    } else {
      r.text(symbText::kCellLevels);
      if (r.fail(&QVLIB_MISMATCHFLAGS::levelChecksumOn)) return true;
    }
  }
  if (dateOn && !shared) {
    // Equal times pass; only a definition modified later than the element fails.
    if (modified <= e.lastModified) {
      r.pass();
    } else {
      std::u16string elementDate, elementTime, libraryDate, libraryTime;
      timeTexts(e.lastModified, &elementDate, &elementTime);
      timeTexts(modified, &libraryDate, &libraryTime);
      r.text(symbText::kCellLibraryNewer, (elementTime == libraryTime ? elementDate : elementTime).c_str());
      if (r.fail(&QVLIB_MISMATCHFLAGS::libraryDateOn)) return true;
    }
  }
  if (countOn) {
    if (count == e.dataFieldCount) {
      r.pass();
    } else {
      r.text(symbText::kCellDataFieldCount, int(e.dataFieldCount), count);
      uint32_t a = uint32_t(count), b = uint32_t(e.dataFieldCount);
      // The likeness is worked out only when there is a score to receive it, with the larger of
      // the two counts as its upper value.
      if (r.fail(&QVLIB_MISMATCHFLAGS::dataFieldCountOn, r.score ? comSymbMatch_getUIntScore(a, b, std::max(a, b)) : 0))
        return true;
    }
  }
  return false;
}

}  // namespace

// Runs the tests in a fixed order on the shared run. A helper's true means stop now, which becomes
// a false return here; without stopping, all tests run and r.ok carries any failure to the end. A
// test that records its failure by hand must therefore clear r.ok itself.
bool matchCell(QVLIB_SYMBOLOGYDIALOG const& o, QVLIB_ELEMENTSYMBOLOGY const& e, Run& r) {
  [[maybe_unused]] double const drawScale = r.drawScale, tolUors = r.tolUors, errScale = r.errScale;
  [[maybe_unused]] WCharCP const multiScaleList = r.multiScaleList;
  [[maybe_unused]] bool const useRanges = r.useRanges;
  DgnModelRefP const model = r.model;
  QVLIB_SYMBOLOGYSWITCHES const& sw = o.switches;
  QVLIB_ELEMENTSYMBOLOGY const& f = o.symbology;
  int const w = r.weights.cellName;

  // 1 name.
  if (on(sw.cellNameOn)) {
    bool matched = false;
    int status = qvStringMatch_withWildcardsA(&matched, f.cellName, e.cellName,
                                              QVSTRING_WILDCARD_Level(o.selectCellRegex), false);
    // The name counts only when the matcher reports status 0. With any other status it is neither
    // an agreement nor a mismatch, and the remaining tests decide.
    if (status == 0 && matched) {
      r.pass(100, w);
    } else if (status == 0) {
      if (r.list) r.text(symbText::kCellName, wide(f.cellName).c_str());
      if (r.fail(&QVLIB_MISMATCHFLAGS::cellNameOn, r.score ? comSymbMatch_getStringScore(f.cellName, e.cellName, false) : 0,
                 w))
        return false;
    }
  }
  // 2 point or graphic, 3 annotation cell, 4 annotation scale.
  auto flagTest = [&](bool switchOn, bool same, WCharCP textId, int32_t QVLIB_MISMATCHFLAGS::*flag) {
    // A test that is switched off leaves the score, flags and texts untouched. The result is true
    // only when the comparison ends, not when the values agree.
    if (!switchOn) return false;
    if (same) {
      r.pass();
      return false;
    }
    r.text(textId);
    return r.fail(flag);
  };
  // Both sides are reduced to zero or nonzero first, so different nonzero values count as the same
  // kind. The text describes the element, not what the feature asks for.
  if (flagTest(on(sw.cellKindOn), (e.graphicCell != 0) == (f.graphicCell != 0),
               e.graphicCell ? symbText::kCellIsGraphic : symbText::kCellIsPoint, &QVLIB_MISMATCHFLAGS::cellKindOn))
    return false;
  // Only the annotation bit is compared; differences in the other cell flags do not matter here.
  bool const eAnno = e.cellFlags & QVSYMB_CELL_ANNOTATION, fAnno = f.cellFlags & QVSYMB_CELL_ANNOTATION;
  if (flagTest(on(sw.annotationCellOn), eAnno == fAnno, eAnno ? symbText::kCellIsAnnotation : symbText::kCellNotAnnotation,
               &QVLIB_MISMATCHFLAGS::annotationCellOn))
    return false;
  if (flagTest(on(sw.cellAnnotationScaleOn), e.annotationScaleOn == f.annotationScaleOn,
               e.annotationScaleOn == 1 ? symbText::kCellAnnotationScaleOn : symbText::kCellAnnotationScaleOff,
               &QVLIB_MISMATCHFLAGS::cellAnnotationScaleOn))
    return false;
  // 5 scales.
  if ((on(sw.scaleXOn) || on(sw.scaleYOn) || on(sw.scaleZOn)) &&
      scaleTests(o, e, r))
    return false;
  // 6 proportional scale.
  if (onByte(sw.scaleLock)) {
    // This test looks at the element alone: its X scale must match its Y scale. The feature's
    // scales and the Z scale play no part.
    DPoint3d es = qvSymb::get(e.scale);
    int likeness = 0;
    if (comSymb_matchTwoDoublesByModel(es.x, es.y, tolUors, errScale, model, nullptr, &likeness, false)) {
      r.pass();
    } else {
      r.text(symbText::kCellNonProportional, es.x, es.y);
      // Only a third of the likeness reaches the score, in whole numbers: 80 counts as 26.
      if (r.fail(&QVLIB_MISMATCHFLAGS::scaleLock, likeness / 3)) return false;
    }
  }
  // 7 library tests.
  if (libraryTests(o, e, r, model, w)) return false;
  // 8 tags.
  if (on(sw.cellTagsOn)) {
    // Only the low byte is read, and just the value 1 means tags are required; any other value
    // means they are disallowed. So 1 with no tag sets fails as missing, and 0 with two tag sets
    // fails as disallowed.
    bool required = (sw.cellTagsRequired & 0xff) == 1;
    bool same = required ? e.tagSetCount != 0 : !(e.tagSetCount > 0);
    if (flagTest(true, same, required ? symbText::kCellTagMissing : symbText::kCellTagDisallowed,
                 &QVLIB_MISMATCHFLAGS::cellTagsOn))
      return false;
  }
  // 9 enter-data fields.
  if (on(sw.dataFieldsOn) && f.dataFields[0]) {
    WCharP wrong = nullptr;
    // With stopAtFirst the list of wrong fields ends after its first number. The text it grows
    // belongs to this block, which frees it below.
    bool ok = comSymbMatch_cellDataFields(f.dataFields, e.dataFields, &wrong, r.stopAtFirst, kDataFieldLevel);
    if (ok) {
      r.pass();
    } else {
      std::u16string fields = wrong ? wrong : u"";
      int listed = 0;
      // Counted from the full list, before the display copy is shortened, so the score does not
      // depend on how much of the list is shown.
      for (std::string const& m : members(comSymbMatch::narrowText(fields).c_str())) listed += !m.empty();
      qvStringDynamic_free(&wrong);
      // The truncation edits its buffer in place, so it gets a terminated copy. Cutting at a comma
      // keeps a field number from being split in the text.
      std::vector<WChar> cut(fields.begin(), fields.end());
      cut.push_back(0);
      qvStringTruncate_atRightSeparator(cut.data(), u',', 32);
      r.text(symbText::kMatchValue, symbText::kCellDataFields, cut.data());
      // This failure is recorded by hand in the usual order: text and flag first, then the early
      // return, and the score last.
      r.ok = false;
      if (r.flags) r.flags->dataFieldsOn = 1;
      if (r.stopAtFirst) return false;
      if (r.score) {
        r.score->mismatchWeight += 1;
        uint32_t m = uint32_t(f.dataFieldCount);
        // Adds the percentage of the feature's fields that were not listed as wrong: with 4 fields
        // and 1 wrong, 3 * 100 / 4 = 75. A field count of 0 adds nothing.
        if (m != 0) r.score->scoreSum += int((m - uint32_t(listed)) * 100u / m);
      }
    }
  }
  return r.ok;
}

}  // namespace comSymbMatch

extern "C" {

QV_EXPORT bool comSymbMatch_cellDataFields(const char* required, const char* elementFields, WCharP* wrongFields,
                                           bool stopAtFirst, int wildcardLevel) {
  if (!required || !elementFields) return true;
  return rt::guarded(false, [&] {
    std::string wanted = required;
    // Quotes around the whole list must go before it is split, since they would protect its commas
    // and turn "1=a,2=b" into one member.
    if (wanted.size() >= 2 && wanted.front() == '"' && wanted.back() == '"') wanted = wanted.substr(1, wanted.size() - 2);
    std::vector<std::string> have = comSymbMatch::members(elementFields);
    bool ok = true;
    for (std::string entry : comSymbMatch::members(wanted.c_str())) {
      if (entry.size() > 511) entry.resize(511);
      size_t eq = entry.find('=');
      // A member without an equals sign states no requirement and is skipped.
      if (eq == std::string::npos) continue;
      // atoi stops at the equals sign, so 12=AB gives 12; a member that does not start with a
      // number gives 0.
      int number = std::atoi(entry.c_str());
      std::string pattern = entry.substr(eq + 1);
      const std::string* value = nullptr;
      for (std::string const& h : have) {
        size_t heq = h.find('=');
        if (heq == std::string::npos) continue;
        int n = std::atoi(h.c_str());
        // The element's fields must be in ascending order, because the search ends at the first
        // number not below the wanted one. With fields 1, 3 and 4 and field 2 required, it stops
        // at 3 and finds no value. Of duplicates the first is used.
        if (n < number) continue;
        if (n == number) value = &h;
        break;
      }
      // A missing field is compared as blanks of the pattern's length, so a pattern of blanks
      // accepts it. The value starts after the first equals sign, so 3=a=b has the value a=b.
      std::string text = value ? value->substr(value->find('=') + 1) : std::string(pattern.size(), ' ');
      bool matched = false;
      // A pattern the matcher cannot evaluate is skipped and does not fail the element.
      if (qvStringMatch_withWildcardsA(&matched, pattern.c_str(), text.c_str(), QVSTRING_WILDCARD_Level(wildcardLevel),
                                       true) != 0)
        continue;
      if (matched) continue;
      ok = false;
      // Failing numbers accumulate as a text such as 2,5, which the caller frees.
      if (wrongFields) qvStringDynamic_listAppendExtV(wrongFields, u",", u"\"", false, u"%d", number);
      if (stopAtFirst) break;
    }
    return ok;
  });
}

// The cell-library tests alone (presence in the library, geometry, levels, date, field count) into
// a score record: what the candidate list's standard score counts for a cell. False when no
// library test is switched on.
QV_EXPORT bool comSymbMatch_cellLibrary(QVLIB_SYMBOLOGYDIALOG const* options, QVLIB_ELEMENTSYMBOLOGY const* element,
                                        QVLIB_MATCHSCORE* score, DgnModelRefP model) {
  // A missing argument gives false here, meaning no library test applies, whereas
  // comSymbMatch_cell answers true for it.
  if (!options || !element) return false;
  auto const& sw = options->switches;
  if (!(sw.cellLibraryOn || sw.libraryChecksumOn || sw.levelChecksumOn || sw.libraryDateOn || sw.dataFieldCountOn))
    return false;
  return rt::guarded(false, [&] {
    // Only the score, model and weights are filled in, as this call reports no texts or flags.
    comSymbMatch::Run run{};
    run.score = score;
    run.model = model;
    run.weights = comSymbMatch::configuredWeights();
    // The return value is dropped on purpose: this function's true says that library tests were
    // switched on, not that they passed. The outcome is in the score.
    comSymbMatch::libraryTests(*options, *element, run, model, run.weights.cellName);
    return true;
  });
}

QV_EXPORT bool comSymbMatch_cell(QVLIB_SYMBOLOGYDIALOG const* options, QVLIB_ELEMENTSYMBOLOGY const* element,
                                 double drawScale, double tolUors, double errScale, WCharCP multiScaleList,
                                 WCharP* mismatchList, bool useRanges, QVLIB_MISMATCHFLAGS* mismatchFlags,
                                 bool stopAtFirst, QVLIB_MATCHSCORE* score, DgnModelRefP model) {
  if (!options || !element) return true;
  return rt::guarded(false, [&] {
    auto run = comSymbMatch::Run::of(mismatchList, mismatchFlags, score, stopAtFirst, drawScale, tolUors, errScale,
                                     multiScaleList, useRanges, model);
    return comSymbMatch::matchCell(*options, *element, run);
  });
}

}  // extern "C"
