// mdlUnits: distances in the active model's working units.
//
// Converts between units of resolution (UORs), master units and sub units of a model, and writes
// and reads the working-unit text of a distance: decimal master units ("1.2500"), master and sub
// units ("1:250.0") or master, sub and positional units (UORs, "1:250:0.00"). The form and the
// number of decimals come from the active model's linear precision code; see README.md. Nothing
// is kept between calls: every call reads the model's units afresh.
#pragma once

#include "host/dgn/DgnTypes.h"

extern "C" {

// The distance uors as the active model's working-unit text: at most maxChars - 1 characters and
// a terminator. DGN_SUCCESS; DGN_ERROR (out emptied when given) for a null out, no active model,
// a value that is not finite or a text that does not fit.
int mdlString_fromUors(WCharP out, int maxChars, double uors);
// The same with at least minDecimals decimals in the last part (at most 8; fewer, or a negative
// value, keep the model's own), in the model's form; the model itself is not changed.
int mdlString_fromUorsWithDecimals(WCharP out, int maxChars, double uors, int minDecimals);
// A point as working-unit texts of its coordinates, each as mdlString_fromUors writes it,
// separated by ", ": x, y and z in a 3D active model, x and y in a 2D one. DGN_SUCCESS; DGN_ERROR
// (out emptied when given) for a null point or out and whatever mdlString_fromUors refuses.
int mdlString_fromPoint(WCharP out, int maxChars, DPoint3d const* point);
// Reads the working-unit distance at the start of text (blanks first skipped, an optional sign,
// then master[:sub[:positional]] numbers) into UORs of the active model; reading stops at the
// first character that cannot continue the distance. DGN_SUCCESS; DGN_ERROR (*uors untouched)
// for null arguments, no active model or a text without a number.
int mdlString_toUors(double* uors, WCharCP text);

// Conversions in the active model's units; 0 without an active model.
double mdlCnv_uorsToMasterUnits(double uors);
double mdlCnv_masterUnitsToUors(double masterUnits);
double mdlCnv_subUnitsToUors(double subUnits);

// Conversions in the units of a given model. DGN_SUCCESS; DGN_ERROR (output untouched) for a null
// output or a model reference without a model.
int mdlCnv_UORToMaster(double* masterUnits, double uors, DgnModelRefP modelRef);
int mdlCnv_masterToUOR(double* uors, double masterUnits, DgnModelRefP modelRef);

}  // extern "C"
