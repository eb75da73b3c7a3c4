// Text elements and text nodes: creation from text parameters, extraction, enter-data fields,
// the text block view of a text part (runs, carets, origins, ranges) and the two linkages text
// carries for white space (a bit mask, key 6) and indentation (id 0x5810).
//
// A text element stores its low-left corner as its origin; the user origin is the point its
// justification names on the text box (width = character width x count, height = character
// height). A text node's lines are its text components, one per line, each placed below the
// previous one by the character height plus the line spacing. Enter-data fields are 3-byte
// records (start from 1, length, justification) after the text; host/docs/element-layout.md
// has the bytes.
#pragma once

#include <memory>
#include <vector>

#include "host/dgn/MSElement.h"
#include "host/dgn/mdlElmdscr.h"
#include "host/text/HostStrings.h"

struct StringList;

enum : UInt16 {
  LINKAGEID_TextIndentation = 0x5810,
  LINKAGEID_TextParams = 0x0045,   // u32 flags, u32 colour, u32 text style id, u32 overrides[2]
  TEXT_WHITESPACE_MASK_ID = 6,   // key of the white-space bit-mask linkage
};

enum : int {
  TEXT_MAX_EDFIELDS = 255,
};

extern "C" {

// Character size: mode 1 takes width and height as given (UORs), other modes take the height and
// derive the width as height x aspect ratio.
typedef struct TextSizeParam {
  int mode;
  double width;
  double height;
  double aspectRatio;
} TextSizeParam;

// Text parameters of new text and of extracted text. 184 bytes with fixed offsets: the element
// symbology record stores them byte for byte, so the layout is frozen (host/docs/element-layout.md,
// section 8). Members the host does not use are zero.
typedef struct TextParamWide {
  UInt32 font;            // 0: number in the design file's font map
  int just;               // 4: host text justification 0-24 (7 = centre centre)
  double lineSpacing;     // 8: UORs, text nodes
  int lineSpacingType;    // 16: TEXTSTYLE_LINESPACING_* of host/textstyle/TextStyle.h
  UInt32 flags;           // 20: TEXTPARAM_FLAG_* (bits 23-24 repeat lineSpacingType)
  double slant;           // 24: radians
  double charSpacing;     // 32
  UInt16 nodeNumber;      // 40
  UInt16 reserved0;       // 42
  UInt32 colour;          // 44: the text's own colour when TEXTPARAM_FLAG_COLOUR is set
  UInt32 textStyleId;     // 48: the applied text style when TEXTPARAM_FLAG_STYLE is set (0 none)
  UInt32 overrides[2];    // 52: property groups that differ from the style
  UInt32 bigFont;         // 60
  UInt8 reserved[120];    // 64-183
} TextParamWide;

enum : UInt32 {
  TEXTPARAM_FLAG_STYLE = 0x00008000,          // a text style is applied (textStyleId)
  TEXTPARAM_FLAG_OVERRIDES = 0x00040000,      // overrides[] holds style overrides
  TEXTPARAM_FLAG_COLOUR = 0x00200000,         // colour holds the text's own colour
  TEXTPARAM_FLAG_SPACING_SHIFT = 23,          // bits 23-24: the line-spacing type
  TEXTPARAM_FLAG_SPACING_MASK = 0x01800000,
};

typedef struct TextEDField {
  UInt8 start;   // first character, from 1
  UInt8 len;
  UInt8 just;
} TextEDField;
static_assert(sizeof(TextEDField) == 3);

// Enter-data fields of one text element; edField is a host-heap block when extraction fills it.
typedef struct TextEDParam {
  int numEDFields;
  TextEDField* edField;
} TextEDParam;

// The character that fills an empty enter-data field.
WChar mdlText_getEDFillChar(void);

// A text element in the model's dimension (the active model's for null; the template's without
// one). size and params may be null (the active text size and font then); ed may be null. The
// element gets the template's level and symbology. DGN_ERROR for a null out or an empty text, or
// fields outside the text.
int mdlText_createWithParams(MSElementP out, MSElementCP templateEl, WCharCP text, DPoint3d const* origin,
                             RotMatrix const* rotation, TextSizeParam const* size, TextParamWide const* params,
                             TextEDParam const* ed, DgnModelRefP model);
// A text node descriptor with one text component per member of lines (an empty member or "\n"
// becomes a line of one blank). The enter-data fields go to the first line. DGN_ERROR for a null
// out or no lines.
int mdlTextNode_createFromStrings(MSElementDescrH out, MSElementCP templateEl, StringList* lines,
                                  DPoint3d const* origin, RotMatrix const* rotation, TextSizeParam const* size,
                                  TextParamWide const* params, TextEDParam const* ed, DgnModelRefP model);

// Everything of a text element; each output may be null. string gets at most maxChars - 1
// characters; origin the stored low-left corner, userOrigin the justification point. ed gets the
// field count and a host-heap copy of the records (null for none; free with dlmSystem_mdlFree).
// DGN_ERROR for anything but a text element.
int mdlText_extractW(WCharP string, int maxChars, DPoint3d* origin, DPoint3d* userOrigin, RotMatrix* rotation,
                     TextSizeParam* size, TextParamWide* params, TextEDParam* ed, MSElementCP el);
// The placement and parameters of a text node header (its lines are its components); each output
// may be null. DGN_ERROR for anything but a text node.
int mdlTextNode_extract(DPoint3d* origin, RotMatrix* rotation, TextSizeParam* size, TextParamWide* params,
                        MSElementCP node);
// The text of the first text part of the descriptor (a node's lines joined by "\n"), at most
// maxChars - 1 characters: the number copied, 0 when the descriptor holds no text; DGN_ERROR for
// a null buffer or descriptor or maxChars below 1.
int mdlText_extractStringsFromDscr(WCharP out, int maxChars, MSElementDescrCP descr);

// A text node header alone (no components) at origin, with the size and parameters of its texts
// (font, justification, line spacing, node number; the text-parameters linkage). size and params
// may be null (the active text size and font). DGN_ERROR for a null out.
int mdlTextNode_createWide(MSElementDescrH out, MSElementCP templateEl, DPoint3d const* origin,
                           RotMatrix const* rotation, TextSizeParam const* size, TextParamWide const* params,
                           DgnModelRefP model);
// A text node made of the text elements of the chain texts, each laid out again as a line of the
// node: its string at its own origin, in the node's size and parameters (its own font, size and
// enter-data fields are not kept). DGN_ERROR for a null out or a chain without text elements.
int mdlTextNode_createEx(MSElementDescrH out, MSElementCP templateEl, MSElementDescrCP texts, DPoint3d const* origin,
                         RotMatrix const* rotation, TextSizeParam const* size, TextParamWide const* params,
                         DgnModelRefP model);

// The white-space characters (tab, carriage return, line feed) as the bit-mask linkage with key
// 6: two bits per character. DGN_ERROR for other characters.
int mdlText_appendWhiteSpaceLinkage(MSElementP el, WCharCP whiteSpace);
// The white-space characters of the element's white-space linkage, at most maxChars - 1 (the
// text may be empty). DGN_ERROR without a linkage or buffer.
int mdlText_extractWhiteSpaceLinkage(WCharP out, int maxChars, MSElementCP el);
// The indents and tab stops of the element's indentation linkage (each output may be null; at
// most maxTabs stops copied, *tabCount the number stored). DGN_ERROR without a linkage.
int mdlText_extractIndentationLinkage(double* firstLineIndent, double* paragraphIndent, double* tabStops,
                                      int* tabCount, int maxTabs, MSElementCP el);
// The indentation linkage: indents and ascending tab stops (count 0-64).
int mdlText_appendIndentationLinkage(MSElementP el, double firstLineIndent, double paragraphIndent,
                                     double const* tabStops, int tabCount);

}  // extern "C"

static_assert(sizeof(TextParamWide) == 184, "text parameters are stored whole in symbology records");
static_assert(offsetof(TextParamWide, flags) == 20 && offsetof(TextParamWide, slant) == 24);
static_assert(offsetof(TextParamWide, colour) == 44 && offsetof(TextParamWide, textStyleId) == 48);
static_assert(offsetof(TextParamWide, overrides) == 52 && offsetof(TextParamWide, bigFont) == 60);

// One run of a text block: text of one font and size, or one enter-data field.
struct TextRun {
  WString text;
  UInt32 font = 0;
  DPoint2d fontSize{0, 0};   // width, height
  bool isEDField = false;
  int edJustification = 0;
  int line = 0;              // 0 for the first line
};

class TextBlock;

// A position in a text block, moving run by run.
class DGNHOST_EXPORT TextCaret {
 public:
  explicit TextCaret(TextBlock const& block) : m_block(block) {}
  bool IsAtEnd() const;
  // The run at the caret; null at the end.
  TextRun const* GetCurrentRun() const;
  // Moves to the next run; false at the end.
  bool MoveToNextRun();

 private:
  TextBlock const& m_block;
  size_t m_index = 0;
};

// The text of a text element or a text node with its lines.
class DGNHOST_EXPORT TextBlock {
 public:
  // The first text part of the descriptor (walked in storage order): a text node with its texts,
  // or a text element. Null when the descriptor holds none.
  static std::unique_ptr<TextBlock> FromDescr(MSElementDescrCP descr, DgnModelRefP model);
  static std::unique_ptr<TextBlock> FromElement(MSElementCP el, DgnModelRefP model);

  // Lines joined by "\n".
  WString ToString() const;
  DPoint3d GetUserOrigin() const { return m_userOrigin; }
  RotMatrix GetOrientation() const { return m_orientation; }
  int GetParagraphJustification() const { return m_justification; }
  // The box of the text in its own axes: low (0, 0, 0), high (width, height, 0).
  DRange3d GetNominalRange() const { return m_nominal; }
  std::vector<TextRun> const& Runs() const { return m_runs; }
  TextCaret CreateStartCaret() const { return TextCaret(*this); }
  DgnModelRefP GetModel() const { return m_model; }

 private:
  bool AddText(MSElementCP el, int line);
  std::vector<TextRun> m_runs;
  std::vector<WString> m_lines;
  DPoint3d m_userOrigin{0, 0, 0};
  RotMatrix m_orientation{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
  int m_justification = 0;
  DRange3d m_nominal{{0, 0, 0}, {0, 0, 0}};
  DgnModelRefP m_model = nullptr;
};

namespace textElm {

// Fractions of the text box width and height the justification names (0-24; others as 0).
DGNHOST_EXPORT void justFractions(int just, double* fx, double* fy);
// The rotation stored in a text or text node element.
DGNHOST_EXPORT RotMatrix rotationOf(MSElementCP el);

}  // namespace textElm
