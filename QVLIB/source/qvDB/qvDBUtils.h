// qvDBUtils: database utilities that hold no connection state: texts made safe for SQL literals
// and legal table names, column values of a row descriptor by column name, number texts that
// ignore the user's locale, and the masking of passwords in connect texts.
//
// Status: 0, or 32768 for a missing argument or failure, unless a function returns a value.
// Growing strings (the column-name and value lists) live on the host heap and are freed with
// qvDBUtils_freeList.
#pragma once

#include <cstdarg>
#include <cstddef>

#include "host/text/HostTypes.h"
#include "qvDB/qvDBWin.h"

extern "C" {

// --- texts for SQL statements ---------------------------------------------------------------------
// qvDBUtils_convertStringN with a limit of twice the text's length (out holds that plus one).
int qvDBUtils_convertString(WCharP out, WCharCP text);
// A copy of at most n characters with every line feed removed and every single quote doubled; a
// doubled quote is never cut in half. 0 (also when no working memory could be had: out is then
// left as it was), 32768 for a missing argument.
int qvDBUtils_convertStringN(WCharP out, WCharCP text, int n);
int qvDBUtils_convertStringNA(char* out, const char* text, int n);
// A copy with every backslash-and-double-quote pair turned into a double quote.
int qvDBUtils_unconvertString(WCharP out, WCharCP text);
// The same for at most n characters; 32768 for a missing argument or n of 0.
int qvDBUtils_unconvertStringN(WCharP out, WCharCP text, int n);
int qvDBUtils_unconvertStringNA(char* out, const char* text, int n);
// Makes a table name legal in place: each of .*&%(){}!^-+=/\ becomes "#", single quotes go,
// blanks become "_", and a result longer than 32 characters keeps its first 31. 32768 for a
// missing or empty name (left unchanged).
int qvDBUtils_convertTableName(WCharP name);
// The same for 8-bit text, keeping single quotes.
int qvDBUtils_convertTableNameA(char* name);
// A legal name not yet used in the attached database: the name, then with "_0", "_1", ... added
// one after the other (T, T_0, T_0_1, ...), written over the end when 31 characters are reached.
int qvDBUtils_convertUniqueTableName(WCharP out, WCharCP name);

// --- row descriptors ------------------------------------------------------------------------------
// The value of the first column of that name (case ignored; unnamed columns skipped); null when
// there is none.
WCharP qvDBUtils_getSqlColumnDataP(MS_sqlda* descriptor, WCharCP column);
// 0 with the value copied (the empty text for a null value); the empty text and 32768 when the
// column is absent.
int qvDBUtils_getSqlColumnString(MS_sqlda* descriptor, WCharCP column, WCharP out);
int qvDBUtils_getSqlColumnStringA(MS_sqlda* descriptor, const char* column, char* out);
// The value as an integer or a number ("." as decimal point); 0 when absent.
int qvDBUtils_getSqlColumnInt(MS_sqlda* descriptor, WCharCP column);
double qvDBUtils_getSqlColumnDouble(MS_sqlda* descriptor, WCharCP column);
// 0 with the value when the column is present and its value not empty; else 32768 with out
// untouched.
int qvDBUtils_copySqlColumnString(MS_sqlda* descriptor, WCharCP column, WCharP out);
int qvDBUtils_copySqlColumnInt(MS_sqlda* descriptor, WCharCP column, int* out);
int qvDBUtils_copySqlColumnDouble(MS_sqlda* descriptor, WCharCP column, double* out);
bool qvDBUtils_findSqlColumnName(MS_sqlda* descriptor, WCharCP column);
// New growing strings: the column names joined by ", "; the values joined by ", " as SQL
// literals: text, date and time values quoted and escaped, numbers as they are, an empty number
// as 0, an empty date or binary value as NULL, any other value quoted and escaped. Null for a
// null descriptor.
WCharP qvDBUtils_getColumnNamesList(MS_sqlda* descriptor);
WCharP qvDBUtils_getColumnValuesList(MS_sqlda* descriptor);
// Frees a list and nulls the pointer; 32768 when there is nothing to free.
int qvDBUtils_freeList(WCharP* list);

// --- numbers with "." as decimal point, whatever the user's locale ----------------------------------
double qvDBUtils_atof(WCharCP text);
// Formats into out, which holds size characters with the terminator (a text of more than 511
// characters needs a size above 512). 0, or the growing string's status for sizes above 512;
// nothing written for a missing out or format.
int qvDBUtils_formatString(WCharP out, size_t size, WCharCP format, ...);
// Appends the formatted text to a growing string; its status, 32768 for a missing argument.
int qvDBUtils_formatStringP(WCharP* text, WCharCP format, ...);

// --- connect texts ------------------------------------------------------------------------------------
// The connect text with its password values (PWD=, PASSWORD=) replaced by "********", for showing
// and logging; at most size - 1 characters. 0, or 32768 for a missing argument.
int qvDBUtils_maskConnectString(WCharP out, size_t size, WCharCP connect);

}  // extern "C"
