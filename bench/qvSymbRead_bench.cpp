// Benchmark of the element reader: a model of 100,000 elements (lines, shapes with a fill,
// texts, tagged lines, dimensions and cells of two components; a cell counts as three elements)
// is read position by position into symbology records, complex headers with their descriptor and
// components on their own, as a Conform scan reads them. Items are elements read.
#include <benchmark/benchmark.h>

#include <memory>

#include "MicroStation/Features/symbology/qvSymbRead.h"
#include "host/dgn/DgnFile.h"
#include "host/dgn/DgnModel.h"
#include "host/dgn/mdlElementCreate.h"
#include "host/dgn/mdlElmdscr.h"
#include "host/dgn/mdlLinkage.h"
#include "host/dgn/mdlModelRef.h"
#include "host/dimstyle/mdlDim.h"

namespace {

// Times the conversion of stored elements into symbology records. The first call builds one model
// and keeps it for later calls, so the building stays outside the timed loop. Each timed pass
// walks that model from its first graphic position to its end, handing complex headers over with a
// descriptor and other elements directly, with one record reused for all of them.
constexpr size_t kElements = 100000;

DgnModelRefP benchModel() {
  static DgnModelRefP ref = [] {
    auto f = DgnFile::CreateNew(u"read.dgn", true);
    f->GetUndo().SetEnabled(false);
    f->Tables().lineStyles.push_back({9, WString(u"DASHED")});
    // The move gives the file away and leaves f empty, so undo and the line style are set before
    // it.
    dgnSession::activate(std::move(f), -1);
    DgnModelRefP model = mdlModelRef_getActive();
    DgnModel& m = *mdlModelRef_getDgnModel(model);
    MSElement el;
    dgnCreate::Placement at;
    size_t added = 0;
    // Six values of i add nine elements (1 + 1 + 1 + 1 + 2 + 3): 11,111 rounds give 99,999, and
    // the line at i = 66,666 makes exactly 100,000. Another total or mix may overshoot by up to
    // two, since the limit is tested only between steps.
    for (size_t i = 0; added < kElements; i++) {
      // Rows of 1,000 by integer division: i = 2500 gives x = 500, y = 2.
      double x = double(i % 1000), y = double(i / 1000);
      DPoint3d pts[5] = {{x, y, 0}, {x + 1, y, 0}, {x + 1, y + 1, 0}, {x, y + 1, 0}, {x, y, 0}};
      at.origin = pts[0];
      switch (i % 6) {
        case 0: dgnCreate::line(&el, nullptr, pts, true); break;
        case 1:
          dgnCreate::points(&el, nullptr, MSELM_TYPE_Shape, pts, 5, true);
          mdlElement_setFill(&el, 1, 3);
          break;
        case 2: dgnCreate::text(&el, nullptr, u"Label 12", at, 0.5, 0.5, 1, 0, true); break;
        case 3: mdlDim_create(&el, nullptr, 1, pts, 2, nullptr, model); break;
        case 4: {
          dgnCreate::line(&el, nullptr, pts, true);
          // The tag needs its owner's ID, so the line goes in first and the ID is read back from
          // the model at the returned position.
          UInt32 pos = m.AddElement(&el);
          added++;
          MSElement tag;
          dgnCreate::tag(&tag, nullptr, m.PeekElement(pos)->GetID(), u"Pipe", u"Owner", MSELM_TAG_CHARACTER, u"City",
                         10, at, 0.5, false, true);
          m.AddElement(&tag);
          added++;
          // Skips the shared AddElement below, which would add the line a second time.
          continue;
        }
        default: {
          MSElement header, comp;
          dgnCreate::cell(&header, MSELM_TYPE_CellHeader, u"DOOR", nullptr, at, {1, 1, 1}, false, true);
          MSElementDescrP d = nullptr;
          mdlElmdscr_new(&d, nullptr, &header);
          for (int k = 0; k < 2; k++) {
            dgnCreate::line(&comp, nullptr, pts + k, true);
            mdlElmdscr_appendElement(d, &comp);
          }
          mdlElmdscr_addToModel(d, model);
          mdlElmdscr_freeAll(&d);
          added += 3;
          continue;
        }
      }
      m.AddElement(&el);
      added++;
    }
    return model;
  }();
  return ref;
}

void BM_ReadEveryElement(benchmark::State& state) {
  DgnModelRefP model = benchModel();
  DgnModel& m = *mdlModelRef_getDgnModel(model);
  auto record = std::make_unique<QVLIB_ELEMENTSYMBOLOGY>();
  size_t read = 0;
  for (auto _ : state) {
    read = 0;
    for (UInt32 pos = m.GetGraphicStart(); pos < m.GetEof(); pos++) {
      MSElementCP el = m.PeekElement(pos);
      if (!el) continue;
      if (el->ehdr.flags & MSELM_FLAG_COMPLEX_HEADER) {
        MSElementDescrP d = nullptr;
        if (mdlElmdscr_read(&d, pos, model, false, nullptr) > 0 && d) {
          qvSymb_readFromElement(d, &d->el, pos, model, record.get());
          // Freed for each header, or every pass would leak its descriptors.
          mdlElmdscr_freeAll(&d);
        }
      } else {
        qvSymb_readFromElement(nullptr, el, pos, model, record.get());
      }
      benchmark::DoNotOptimize(record->colour);
      read++;
    }
  }
  // The count restarts in each pass, so it is multiplied by the passes: 3 passes of 100,000 give
  // 300,000.
  state.SetItemsProcessed(int64_t(state.iterations() * read));
}

}  // namespace

BENCHMARK(BM_ReadEveryElement)->Unit(benchmark::kMillisecond);
