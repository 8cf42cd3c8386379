// Hand-written rows of the RkSystem script package: the digest functions' texts and the one-byte
// Update of the md5 class. Included by the generated package.
#ifndef CLIENT_PACKAGES_RKSYSTEM_SUPPORT_H
#define CLIENT_PACKAGES_RKSYSTEM_SUPPORT_H

#include <string>

#include "tolua++.h"

#include "CRkSMS.h"
#include "md5.h"

namespace RkSystemScript
{

// The 16 entries' numbers cut to 8 bits, as 32 lower-case hexadecimal digits; the cut values are left in
// the array, which the wrapper writes back into the script's table.
std::string PrintMD5Table(int bytes[16]);
// The digests as texts; MD5FileText gives null (nil) when the file does not open or cannot be read whole.
const char* MD5StringText(const char* text);
const char* MD5FileText(const char* path);

// Absorbs the byte's low 8 bits, which also become the byte's value for the script. The buffer holds that
// one byte, so a length above 1 absorbs it once and a length of 0 or below nothing.
void Update(md5* self, int& byte, int length);

} // namespace RkSystemScript

// The generated wrappers call the helpers by their bare names.
using namespace RkSystemScript;

#endif
