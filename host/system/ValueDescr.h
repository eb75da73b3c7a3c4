// The host's value descriptor: one value of a dialog item, tree node or list cell, tagged with
// its format type.
//
// A negative format type marks an array: value.pointer holds its first element and the element
// type is the type's absolute value. A wide-string value lives on the host heap and is released
// with mdlValueDescr_freeStringValue.
#pragma once

#include <cstdint>

#include "host/text/HostTypes.h"

extern "C" {

// Format types and the union member that holds each.
enum ValueFormatType {
  VALUEFORMAT_Short = 2,        // sShort
  VALUEFORMAT_Long = 3,         // sLong (32 bits)
  VALUEFORMAT_Double = 4,       // doubleValue
  VALUEFORMAT_Char = 5,         // charValue
  VALUEFORMAT_UShort = 10,      // uShort
  VALUEFORMAT_ULong = 11,       // uLong (32 bits)
  VALUEFORMAT_DoubleExt = 16,   // doubleValue: a second double format of the dialog manager
  VALUEFORMAT_Int64 = 17,       // sInt64
  VALUEFORMAT_Pointer = 18,     // pointer
  VALUEFORMAT_WideString = 19,  // wideString (host heap)
  VALUEFORMAT_UInt64 = 20,      // uInt64
};

typedef union ValueUnion {
  int16_t sShort;
  uint16_t uShort;
  int32_t sLong;
  uint32_t uLong;
  int64_t sInt64;
  uint64_t uInt64;
  double doubleValue;
  WChar charValue;
  void* pointer;
  WCharP wideString;
} ValueUnion;

typedef struct ValueDescr {
  int32_t formatType;  // ValueFormatType, negative for an array
  ValueUnion value;
} ValueDescr;

// Releases the wide-string value of a descriptor (type VALUEFORMAT_WideString) and clears the
// pointer; other descriptors and null are left as they are.
void mdlValueDescr_freeStringValue(ValueDescr* descr);

}  // extern "C"
