// Percent-encoding, hex digits and byte widening used with the ciphers; the processor clock.
#ifndef RKSYSTEM_TEXTCODING_H
#define RKSYSTEM_TEXTCODING_H

#include <ctime>
#include <string>

// Letters and digits as themselves, every other byte as "%" and two upper-case hex digits.
std::string percentEncode(const void* data, int length);
// *out = a new[] buffer (length + 1 bytes, zero-filled) with the decoded bytes; *outLength their count.
// Dots, letters and digits are copied; any other character introduces a two-digit escape.
// An escape cut short by the end of the text ends the decoding.
void percentDecode(const unsigned char* text, int length, char** out, int* outLength);
// 'a'-'z' from 10, 'A'-'Z' from 10, '0'-'9', anything else 0.
int hexDigitValue(char c);
// Byte i of the text to out[2i]; the caller zeroes out (2 * strlen(text) bytes) first.
void widenText(const char* text, char* out);
// Processor time used by the program, in CLOCKS_PER_SEC units.
clock_t getClockTicks();

#endif
