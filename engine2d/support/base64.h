// Base64 decoding (standard alphabet) for layer data of tile maps.
#ifndef ENGINE2D_SUPPORT_BASE64_H
#define ENGINE2D_SUPPORT_BASE64_H

namespace engine2d
{

// Decodes into `output`, which must hold at least inLength * 3 / 4 bytes. Answers 0 on success and 1 when
// the text stops at "=" with a single character pending; *outLength is the number of bytes written either
// way.
int base64Decode(const unsigned char* input, unsigned int inLength, unsigned char* output,
                 unsigned int* outLength);

// Decodes into a new array that the caller frees with delete[]; answers the decoded length, or 0 with a null
// buffer on an encoding error.
unsigned int base64DecodeAlloc(const unsigned char* input, unsigned int inLength, unsigned char** output);

} // namespace engine2d

#endif
