// The password cipher sent to the server: widened text, DES variant in ECB mode, percent-encoded.
#include "PasswordCipher.h"

#include "CClientKeys.h"
#include "DesCipher.h"
#include "TextCoding.h"

#include <cstring>
#include <vector>

namespace RkSystem
{

std::string encryptPassword(const char* password)
{
    if (password == nullptr)
        return std::string();
    size_t widened = 2 * strlen(password);
    // Always at least one zero byte of padding beyond the widened text.
    size_t padded = (widened / 8 + 1) * 8;
    std::vector<char> buffer(padded, 0);
    widenText(password, buffer.data());

    desSetKey(CClientKeys::Instance().GetPasswordKey().c_str());
    for (size_t at = 0; at < padded; at += 8)
        desRunBlock(&buffer[at], &buffer[at], 0);
    return percentEncode(buffer.data(), static_cast<int>(padded));
}

} // namespace RkSystem
