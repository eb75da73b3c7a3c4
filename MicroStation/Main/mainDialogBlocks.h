// mainDialogBlocks: the dialog blocks of the settings record that the configuration pass reads
// and writes (gSettings.dialog...): the Conform dialog's scan period, element-type switches and
// element search types, the report dialog's add-all-models setting, the feature-table list order
// and the tools' wildcard mode. A least form: the full dialog blocks are generated from the
// settings table and replace these structs member for member.
#pragma once

#include <cstdint>

#include "qvTime/qvTime.h"

// The scan period: what a scan covers, in one or two periods of time.
typedef struct QVLIB_SCANPERIOD {
  bool bAllow;        // the user may change the scan period
  bool bActiveDate1;  // period 1 is in use
  bool bActiveDate2;  // period 2 is in use
  int32_t iMode1;     // the reference of period 1: 0 to 10
  int32_t iMode2;
  int32_t iSegment1;  // 0 before the reference time, 1 after it
  int32_t iSegment2;
  int32_t iOperator;    // how the periods combine, 0 to 2; 2 joins them into one range
  int32_t iOrSelector;  // 0 or 1
  QVLIB_TIME_AND_DATE date1;  // the reference date of each period
  QVLIB_TIME_AND_DATE date2;
} QVLIB_SCANPERIOD;

// The Conform dialog's element-type switches (1 = checked).
typedef struct QVLIB_SCANTYPES {
  int32_t iText;
  int32_t iCells;
  int32_t iSolid;
  int32_t iTags;
} QVLIB_SCANTYPES;

// The element search types of a Conform scan: the host element types searched, one entry each
// (1 = searched).
typedef struct QVLIB_ELMSEARCHTYPES {
  int32_t cellHeader;       // type 2
  int32_t text;             // type 17
  int32_t textNode;         // type 7
  int32_t tag;              // type 37
  int32_t sharedCellDef;    // type 34
  int32_t solid;            // type 19
  int32_t surface;          // type 18
  int32_t smartSolid;       // type 106 (3-D body)
} QVLIB_ELMSEARCHTYPES;

typedef struct QVLIB_CONFORMDIALOG {
  QVLIB_SCANPERIOD period;
  QVLIB_SCANTYPES scanType;
  QVLIB_ELMSEARCHTYPES searchTypes;
} QVLIB_CONFORMDIALOG;

typedef struct QVLIB_REPORTDIALOG {
  int32_t iAddAllModels;  // add the file's models to a report: 0 no, else how
} QVLIB_REPORTDIALOG;

typedef struct QVLIB_FTMDIALOG {
  int32_t orderBy;  // the feature-table list order: 1 by description
} QVLIB_FTMDIALOG;

typedef struct QVLIB_TOOLSDIALOG {
  int32_t iWildcardMode;  // saved in the settings file as "WildcardMode"
} QVLIB_TOOLSDIALOG;
