// Hand-written rows of the RkSystem script package.
#include "RkSystemSupport.h"

#include "ScriptText.h"

namespace RkSystemScript
{

std::string PrintMD5Table(int bytes[16])
{
    unsigned char digest[16];
    for (int i = 0; i < 16; ++i)
    {
        // The cast keeps the low 8 bits: 258 becomes 2 and -1 becomes 255.
        digest[i] = static_cast<unsigned char>(bytes[i]);
        bytes[i] = digest[i];
    }
    return heldScriptText(PrintMD5(digest));
}

const char* MD5StringText(const char* text)
{
    return heldScriptText(MD5String(text));
}

const char* MD5FileText(const char* path)
{
    return heldScriptText(MD5File(path));
}

void Update(md5* self, int& byte, int length)
{
    const unsigned char buffer = static_cast<unsigned char>(byte);
    // Written back before the length is looked at: a byte of 300 with length 0 absorbs nothing,
    // yet the script gets 44.
    byte = buffer;
    if (length > 0)
        self->Update(&buffer, 1);
}

} // namespace RkSystemScript
