// Element creation: the host's create functions for the common element types, and the
// dgnCreate functions behind them for every type, with the dimension given explicitly.
//
// The C functions make 3-D elements when the active model is 3-D (2-D ones in a 2-D model; with
// no active model they follow the template, else 3-D). A template element (may be null) gives
// the new element its level, lock flag, graphic group, priority, class and other properties,
// symbology and linkages; without one the element is on the default level with symbology 0.
// Created graphic elements get their range computed from the body. Complex headers are created
// without components: build them as descriptors (mdlElmdscr.h), which count the components and
// compute the header's range when added.
#pragma once

#include "host/dgn/MSElement.h"

extern "C" {

int mdlLine_create(MSElementP out, MSElementCP templateEl, DPoint3d const* points);
int mdlLineString_create(MSElementP out, MSElementCP templateEl, DPoint3d const* points, int numVerts);
// fillMode 0 no fill, otherwise filled with the element's colour.
int mdlShape_create(MSElementP out, MSElementCP templateEl, DPoint3d const* points, int numVerts, int fillMode);
int mdlCurve_create(MSElementP out, MSElementCP templateEl, DPoint3d const* points, int numVerts);
int mdlPointString_create(MSElementP out, MSElementCP templateEl, DPoint3d const* points, int numVerts);
// rotation may be null (axes along x and y).
int mdlEllipse_create(MSElementP out, MSElementCP templateEl, DPoint3d const* center, double axis1, double axis2,
                      RotMatrix const* rotation, int fillMode);
int mdlArc_create(MSElementP out, MSElementCP templateEl, DPoint3d const* center, double axis1, double axis2,
                  RotMatrix const* rotation, double startAngle, double sweepAngle);
// A text element; width and height are the character size in UORs.
int mdlText_create(MSElementP out, MSElementCP templateEl, WCharCP text, DPoint3d const* origin,
                   RotMatrix const* rotation, double width, double height, UInt32 font, int justification);
// A text node header (its texts are its components).
int mdlTextNode_create(MSElementP out, MSElementCP templateEl, DPoint3d const* origin, RotMatrix const* rotation,
                       double width, double height, UInt32 font, int justification, double lineSpacing,
                       UInt16 nodeNumber);
// A cell header named name (may be null for an orphan cell) at origin.
int mdlCell_create(MSElementP out, WCharCP name, DPoint3d const* origin, BoolInt pointCell);
// A complex shape header when closed, else a complex chain header.
int mdlComplexChain_createHeader(MSElementP out, int closed, int fillMode);
int mdlCone_create(MSElementP out, MSElementCP templateEl, double radius1, double radius2, DPoint3d const* center1,
                   DPoint3d const* center2, RotMatrix const* rotation);

// Cell names: the name (and description) of a cell header, cell library header or shared-cell
// definition or instance, truncated to maxChars - 1 characters.
int mdlCell_extractName(WCharP name, int maxChars, MSElementCP cell);
int mdlCell_extractDescription(WCharP description, int maxChars, MSElementCP cell);
BoolInt mdlCell_isPointCell(MSElementCP cell);
// The string of a text element, truncated to maxChars - 1 characters.
int mdlText_extractStringW(WCharP text, int maxChars, MSElementCP el);

}  // extern "C"

namespace dgnCreate {

struct Placement {
  DPoint3d origin{0, 0, 0};
  RotMatrix rotation{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
};

int line(MSElementP out, MSElementCP tpl, DPoint3d const* points, bool is3d);
// Line string 4, shape 6, curve 11, conic 13, point string 22 and B-spline pole 21 (3-D points
// in both dimensions).
int points(MSElementP out, MSElementCP tpl, int type, DPoint3d const* points, int count, bool is3d);
// Complex chain 12 or complex shape 14; surface 18, solid 19; mesh 105.
int complexHeader(MSElementP out, int type, bool is3d);
int ellipse(MSElementP out, MSElementCP tpl, DPoint3d const& center, double a, double b, RotMatrix const& rot,
            bool is3d);
int arc(MSElementP out, MSElementCP tpl, DPoint3d const& center, double a, double b, RotMatrix const& rot,
        double start, double sweep, bool is3d);
int text(MSElementP out, MSElementCP tpl, WCharCP string, Placement const& at, double width, double height,
         UInt32 font, int just, bool is3d);
int textNode(MSElementP out, MSElementCP tpl, Placement const& at, double width, double height, UInt32 font, int just,
             double lineSpacing, UInt16 nodeNumber, bool is3d);
// Cell library header 1, cell header 2 or shared-cell definition 34.
int cell(MSElementP out, int type, WCharCP name, WCharCP description, Placement const& at, DPoint3d const& scale,
         bool pointCell, bool is3d);
int sharedCell(MSElementP out, MSElementCP tpl, WCharCP name, ElementId definitionId, Placement const& at,
               DPoint3d const& scale, bool is3d);
int cone(MSElementP out, MSElementCP tpl, DPoint3d const& center1, double r1, DPoint3d const& center2, double r2,
         RotMatrix const& rot, bool is3d);
int bsplineCurve(MSElementP out, int order, bool closed, bool rational, UInt16 numPoles, UInt16 numKnots, bool is3d);
int bsplineSurface(MSElementP out, int orderU, int orderV, UInt16 polesU, UInt16 polesV, bool is3d);
int bsplineBoundary(MSElementP out, UInt16 number, DPoint2d const* points, int count);
// Knots 26 or weights 28.
int bsplineValues(MSElementP out, int type, double const* values, int count);
int dimension(MSElementP out, MSElementCP tpl, UInt16 dimType, DPoint3d const* points, int count, UInt32 styleId,
              UInt32 font, double textHeight, bool is3d);
int multiline(MSElementP out, MSElementCP tpl, MSMlineProfile const* profiles, int numLines, DPoint3d const* points,
              int numPoints, bool is3d);
// A tag on the element with targetId; value holds valueBytes bytes of the value type (UTF-16
// for character tags).
int tag(MSElementP out, MSElementCP tpl, ElementId targetId, WCharCP setName, WCharCP tagName, UInt16 valueType,
        void const* value, int valueBytes, Placement const& at, double height, bool hidden, bool is3d);
int rasterHeader(MSElementP out, UInt32 width, UInt32 height, UInt32 format, DPoint3d const& origin,
                 double pixelWidth, double pixelHeight, bool is3d);
int rasterComponent(MSElementP out, UInt32 index, void const* data, int bytes, bool is3d);
// One application-data chunk element (type 66) as applications lay it out.
int applicationData(MSElementP out, LevelId level, UInt16 signature, UInt16 dataId, UInt16 chunkIndex,
                    void const* data, int bytes);
// A non-graphic element of any type with an opaque body (header types get counts first).
int nonGraphic(MSElementP out, int type, LevelId level, void const* body, int bytes);
// A graphic element of any type with an opaque body.
int graphicOpaque(MSElementP out, MSElementCP tpl, int type, void const* body, int bytes, bool is3d);

}  // namespace dgnCreate
