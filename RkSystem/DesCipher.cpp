// The password cipher's DES variant: one process-wide key, one caller at a time (main thread).
#include "DesCipher.h"

#include "DesCore.h"

namespace des = RkSystem::des;

namespace
{

des::RoundKeys g_roundKeys;

} // namespace

void desSetKey(const char key[8])
{
    des::makeRoundKeys(reinterpret_cast<const unsigned char*>(key), des::kPasswordCipher, g_roundKeys);
}

void desRunBlock(char out[8], const char in[8], int decrypt)
{
    des::runBlock(g_roundKeys, des::kPasswordCipher, decrypt != 0, reinterpret_cast<const unsigned char*>(in),
                  reinterpret_cast<unsigned char*>(out));
}
