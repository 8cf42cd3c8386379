// The password cipher sent to the server: widened text, DES variant in ECB mode, percent-encoded.
#ifndef RKSYSTEM_PASSWORDCIPHER_H
#define RKSYSTEM_PASSWORDCIPHER_H

#include <string>

namespace RkSystem
{

// Each byte followed by a zero byte, padded with 2 to 8 zero bytes to a multiple of 8, enciphered with
// the password key of CClientKeys and percent-encoded. Empty for null. Main thread only.
std::string encryptPassword(const char* password);

} // namespace RkSystem

#endif
