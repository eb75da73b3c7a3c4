// nlStringCat: appending to 8-bit texts in fixed buffers of the base library.
#pragma once

extern "C" {

// Appends count fill characters to text within a buffer of bufferSize bytes, fewer when the
// buffer would not keep room for the terminator. The count used, which is 0 or less when the text
// already fills the buffer (nothing is written then); a null text gives count back untouched.
int nlStringCat_padWithChars(char* text, char fill, int count, int bufferSize);

}  // extern "C"
