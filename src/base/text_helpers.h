// Small text helpers shared by every reader of the rating program.
#pragma once

#include <cstdint>

// Non-zero for the C-locale white-space characters; 0 for codes above 255, so
// a byte of 0x80 or above passed as a signed char is never white space.
int c_isspace(unsigned int code);

// Upper-cases the ASCII letters a-z in place; returns text (null for null).
char *StringToUpper(char *text);

// 1 when the text is empty or white space only.
int IsEmptyString(const char *text);

// Trims white space at both ends in place; stops at bytes of 0x80 and above.
char *CleanString(char *text);

// Trims a unit text like CleanString and also drops surrounding parentheses.
char *CleanUnitString(char *text);

// Appends text to a growable buffer (text, used count with its NUL, capacity)
// and returns the possibly moved buffer.
char *VelkCatString(char *buffer, const char *text, int32_t *used, int32_t *capacity);

// True when text begins with prefix (an exact, case-sensitive comparison).
bool StartsWith(const char *text, const char *prefix);
