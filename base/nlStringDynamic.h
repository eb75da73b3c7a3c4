// nlStringDynamic: growing 8-bit and wide strings of the base library.
//
// A growing string is a zero-terminated text on the runtime heap (malloc), held through the
// caller's pointer and enlarged as text is appended. It is released only with
// nlStringDynamic_freeA/nlStringDynamic_freeW, which clear the caller's pointer; never with the
// host allocator. Status results are 0 and 0x8000.
#pragma once

extern "C" {

// Appends text (an empty text is allowed) to *string, creating an empty string first when
// *string is null. 0x8000 when string or text is null or the string cannot be enlarged (it is
// then left as it was).
int nlStringDynamic_addA(char** string, const char* text);
int nlStringDynamic_addW(char16_t** string, const char16_t* text);
// Formats into a work buffer of 1024 bytes (the text is cut to 1023) and appends the result.
// 0x8000 when string or format is null, the format fails or the formatted text is empty.
int nlStringDynamic_addV(char** string, const char* format, ...);
// Frees the string and sets *string to null; 0x8000 when string or *string is null.
int nlStringDynamic_freeA(char** string);
int nlStringDynamic_freeW(char16_t** string);

}  // extern "C"
