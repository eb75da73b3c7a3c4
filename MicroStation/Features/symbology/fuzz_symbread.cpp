// Fuzz target of the element reader: any bytes that the host accepts as an element record are
// read into a symbology record, alone and as a one-element descriptor in a model with a few
// levels, fonts and line styles. Seeds (tests/fuzz/fuzz_symbread) are the records of the
// reader's golden fixture.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "MicroStation/Features/symbology/qvSymbRead.h"
#include "host/dgn/DgnElementTypes.h"
#include "host/dgn/DgnFile.h"
#include "host/dgn/mdlElmdscr.h"
#include "host/dgn/mdlModelRef.h"

namespace {

DgnModelRefP model() {
  static DgnModelRefP ref = [] {
    std::unique_ptr<DgnFile> file = DgnFile::CreateNew(u"fuzz.dgn", true);
    file->Tables().fonts.push_back({3, WString(u"Arial"), 0});
    file->Tables().lineStyles.push_back({9, WString(u"DASHED")});
    dgnSession::activate(std::move(file), -1);
    return mdlModelRef_getActive();
  }();
  return ref;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size) {
  if (size > MSELM_MAX_SIZE || dgnRecord::check(data, size, nullptr) != 0) return 0;
  auto el = std::make_unique<MSElement>();
  std::memcpy(el.get(), data, size);
  auto record = std::make_unique<QVLIB_ELEMENTSYMBOLOGY>();
  qvSymb_readFromElement(nullptr, el.get(), 0, model(), record.get());
  MSElementDescrP descr = nullptr;
  if (mdlElmdscr_new(&descr, nullptr, el.get()) == 0 && descr) {
    qvSymb_readFromElement(descr, &descr->el, 0, model(), record.get());
    mdlElmdscr_freeAll(&descr);
  }
  return 0;
}
