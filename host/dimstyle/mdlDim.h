// mdlDim: dimension elements (type 33) and their style: creation, segments, parameters, texts,
// the style reference and the style data an element carries, and the dimension handler that
// element handles offer.
//
// A dimension refers to a style of its design file by the record id in the 16-bit words at bytes
// 104 (low) and 106 (high); 0 is "no style". Properties the element overrides are flagged in
// the bit-mask linkages with mask ids 100 to 133 (mask 100+k holds the property numbers
// 32k..32k+31) and their values sit in one user linkage LINKAGEID_DimStyleValues (the
// DimensionStyle::Encode layout of just those properties). The element's style is the file
// style with those values over it. Texts of the segments are user linkages LINKAGEID_DimText.
// host/docs/element-layout.md has the bytes.
#pragma once

#include <memory>

#include "host/dgn/mdlElmdscr.h"
#include "host/dimstyle/DimensionStyle.h"

enum : UInt16 {
  LINKAGEID_DimText = 0x0046,          // u16 segment, u16 part, u16 sub-part, u16 characters, UTF-16
  LINKAGEID_DimStyleValues = 0x0047,   // the overridden property values
  DIMSTYLE_MASK_LINKAGE_FIRST = 100,
  DIMSTYLE_MASK_LINKAGE_LAST = 133,
};

// Flag word of a dimension (bytes 112-115).
enum : UInt32 {
  DIMFLAG_FontGiven = 0x1,   // the element names its font itself (parameter 1 readable)
};

// Text parts of a segment and their sub-parts.
enum : int {
  DIMTEXT_PART_UpperTolerance = 0,
  DIMTEXT_PART_LowerTolerance = 1,
  DIMTEXT_PART_Prefix = 2,
  DIMTEXT_PART_Value = 3,       // the main text: "*" stands for the measured value
  DIMTEXT_PART_Secondary = 4,   // text above or below the value
  DIMTEXT_PART_Display = 5,     // the text as placed (measured value when the element has none)
  DIMTEXT_PART_COUNT = 6,
  DIMTEXT_SUBPART_COUNT = 4,
  DIMTEXT_MAX = 255,            // characters of one text
};

// Dimension parameters (mdlDim_getParam).
enum : int {
  DIMPARAM_Font = 1,   // the element's font number; readable when it names one (DIMFLAG_FontGiven)
  DIMPARAM_Info = 7,   // the flag word and the dimension type; readable on every dimension
};

extern "C" {

typedef union DimParam {
  UInt32 font;
  struct {
    UInt32 flags;
    UInt32 type;   // DimensionType
  } info;
} DimParam;

typedef struct DimStringPart {
  BoolInt present;
  WChar text[DIMTEXT_MAX + 1];
} DimStringPart;

typedef struct DimStrings {
  DimStringPart part[DIMTEXT_PART_COUNT][DIMTEXT_SUBPART_COUNT];
} DimStrings;

// A dimension of the type through the points (at least 2) that takes the style: its record id
// in the model's file (0 when the file has no style of its name), font, text height and width
// (in the model's UORs). Without a style the dimension has none and the model's defaults. The
// model's dimension (2-D or 3-D) decides the element's. DGN_ERROR for bad arguments.
int mdlDim_create(MSElementP out, MSElementCP templateEl, int dimType, DPoint3d const* points, int count,
                  DimensionStyle const* style, DgnModelRefP model);
// Sets (null or "" removes) the text of a segment's part and sub-part, at most DIMTEXT_MAX
// characters. DGN_ERROR for a non-dimension or indexes out of range.
int mdlDim_setString(MSElementP dim, int segment, int part, int subPart, WCharCP text);
// The texts of a segment; flags are accepted and unused. DGN_ERROR for a non-dimension or a
// segment out of range.
int mdlDim_getStrings(DimStrings* out, MSElementCP dim, int segment, UInt32 flags);
// Segments: one fewer than the points; 0 for anything that is not a dimension.
int mdlDim_getNumberOfSegments(MSElementCP dim);
// DGN_SUCCESS and the value, or DGN_ERROR when the parameter cannot be read.
int mdlDim_getParam(DimParam* value, MSElementCP dim, int paramId);
// A text element descriptor (host heap; free with mdlElmdscr_freeAll) holding the segment's
// text of that part, placed at the segment's first point with the dimension's font and size.
// The display part falls back to the value part and then to the measured length in master
// units. DGN_ERROR when the part has no text.
int mdlDim_getTextDescr(MSElementDescrH out, MSElementCP dim, DgnModelRefP model, int segment, int part);
// The name of the dimension's style in the model's file (at most maxChars - 1 characters).
// DGN_ERROR (name emptied) when the element has no style the file knows.
int mdlDim_getDimStyleName(WCharP name, int maxChars, MSElementCP dim, DgnModelRefP model);
// Applies a style record (of any file) to the dimension in the descriptor: the element then
// refers to the style of that name in the model's file and carries, as overrides, the values
// where the record differs from it. The descriptor is changed in memory only.
int mdlDim_applyDimStyle(MSElementDescrH descr, DgnStyleRecord const* style, DgnModelRefP model);
// The overrides an element carries (mask and values); DGN_ERROR for a non-dimension.
int mdlDim_getOverrides(DimStylePropMask* mask, MSElementCP dim);

}  // extern "C"

class DimensionEditHandle;

class DGNHOST_EXPORT IDimensionQuery {
 public:
  virtual ~IDimensionQuery() = default;
  // The element's style (the file's style with the element's overrides); empty without one.
  virtual DimensionStylePtr GetDimensionStyle(DimensionEditHandle const& eh) const = 0;
  virtual DimensionType GetDimensionType(DimensionEditHandle const& eh) const = 0;
};

class DGNHOST_EXPORT IDimensionEdit {
 public:
  virtual ~IDimensionEdit() = default;
  // The element refers to the file's style of the style's name and carries as overrides the
  // values where style differs from it; with keepOverrides the element's own overrides of other
  // properties stay. Its font and text size follow the result.
  virtual int ApplyDimensionStyle(DimensionEditHandle& eh, DimensionStyle const& style, bool keepOverrides) = 0;
};

class DGNHOST_EXPORT DisplayHandler {
 public:
  virtual ~DisplayHandler() = default;
  virtual IDimensionQuery* GetDimensionQuery() { return nullptr; }
  virtual IDimensionEdit* GetDimensionEdit() { return nullptr; }
  // The handler of elements that are not dimensions.
  static DisplayHandler& GetDefault();
};

class DGNHOST_EXPORT DimensionHandler final : public DisplayHandler, public IDimensionQuery, public IDimensionEdit {
 public:
  static DimensionHandler& GetInstance();
  IDimensionQuery* GetDimensionQuery() override { return this; }
  IDimensionEdit* GetDimensionEdit() override { return this; }
  DimensionStylePtr GetDimensionStyle(DimensionEditHandle const& eh) const override;
  DimensionType GetDimensionType(DimensionEditHandle const& eh) const override;
  int ApplyDimensionStyle(DimensionEditHandle& eh, DimensionStyle const& style, bool keepOverrides) override;
};

// An element to query and edit: a descriptor (owned or not), a raw element or an element of a
// model by id. Edits change the handle's element, the descriptor when the handle owns it (a
// descriptor it does not own is never touched, so the caller's pointer stays valid), and, when
// the element has a file position in a model (the descriptor's, or that of its id in the
// handle's model), the element in the model as well (write-through).
class DGNHOST_EXPORT DimensionEditHandle {
 public:
  DimensionEditHandle(MSElementDescrP descr, bool takeOwnership, DgnModelRefP model);
  DimensionEditHandle(MSElementCP el, DgnModelRefP model);
  DimensionEditHandle(ElementId id, DgnModelRefP model);
  ~DimensionEditHandle();
  DimensionEditHandle(DimensionEditHandle const&) = delete;
  DimensionEditHandle& operator=(DimensionEditHandle const&) = delete;

  bool IsValid() const { return m_el != nullptr; }
  DisplayHandler& GetHandler() const;
  MSElementCP GetElementCP() const { return m_el.get(); }
  DgnModelRefP GetModelRef() const { return m_model; }
  UInt32 GetFilePos() const { return m_filePos; }
  // Whether edits reach the model (on by default).
  void SetWriteThrough(bool on) { m_writeThrough = on; }
  // Replaces the element (and the descriptor's, and the model's with write-through).
  int ReplaceElement(MSElementCP el);
  // Hands the descriptor to the caller: the one the handle was built over, or a new one for a
  // raw element. The handle no longer owns it.
  MSElementDescrP ExtractElementDescr();

 private:
  std::unique_ptr<MSElement> m_el;
  MSElementDescrP m_descr = nullptr;
  bool m_owned = false;
  bool m_writeThrough = true;
  DgnModelRefP m_model = nullptr;
  UInt32 m_filePos = 0;
};
