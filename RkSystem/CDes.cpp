// Standard DES (most significant bit first) with two key slots and fixed result buffers.
#include "CDes.h"

#include "TextCoding.h"

#include <cstdio>
#include <cstring>

namespace des = RkSystem::des;

namespace
{

// Rounds up to whole 8-byte blocks: 0 stays 0, 1 gives 8, 8 stays 8 and 9 gives 16. The sum wraps
// for lengths near the top of the unsigned range, so Encrypt checks the raw length before this
// result.
unsigned roundedToBlocks(unsigned length)
{
    return (length + 7) / 8 * 8;
}

} // namespace

CDes::CDes()
{
    memset(m_keys, 0, sizeof(m_keys));
    memset(m_cipher, 0, sizeof(m_cipher));
    memset(m_plain, 0, sizeof(m_plain));
    memset(m_block, 0, sizeof(m_block));
    // Fills the bit and hex strings from the zeroed block, so their getters return terminated text
    // before any block has run.
    KeepBlock(m_block);
}

bool CDes::SetKey(const char key[8], int slot)
{
    if (slot < 0 || slot > 1 || key == nullptr)
        return false;
    des::makeRoundKeys(reinterpret_cast<const unsigned char*>(key), des::kStandard, m_keys[slot]);
    return true;
}

void CDes::Run(const void* data, unsigned length, int slot, bool decrypt, unsigned char* out)
{
    const unsigned char* in = static_cast<const unsigned char*>(data);
    for (unsigned at = 0; at < length; at += 8)
    {
        // A short last block keeps zeros behind its bytes: with length 13 the second pass copies 5
        // bytes and leaves 3 zeros. The output still grows by a full 8 bytes.
        unsigned char block[8] = {};
        memcpy(block, in + at, length - at < 8 ? length - at : 8);
        des::runBlock(m_keys[slot], des::kStandard, decrypt, block, out + at);
        KeepBlock(out + at);
    }
}

int CDes::Encrypt(const void* data, unsigned length, int slot)
{
    if (slot < 0 || slot > 1 || length > kBufferSize || roundedToBlocks(length) > kBufferSize ||
        (length > 0 && data == nullptr))
        return 0;
    Run(data, length, slot, false, m_cipher);
    return static_cast<int>(roundedToBlocks(length));
}

bool CDes::Decrypt(const void* data, int length, int slot)
{
    // The length must stay below the buffer size to leave room for the closing zero; 8191 is the
    // largest accepted, and its last block ends exactly at byte 8192.
    if (slot < 0 || slot > 1 || length < 0 || length >= kBufferSize || (length > 0 && data == nullptr))
        return false;
    Run(data, unsigned(length), slot, true, reinterpret_cast<unsigned char*>(m_plain));
    m_plain[length] = 0;
    return true;
}

void CDes::KeepBlock(const unsigned char block[8])
{
    memcpy(m_block, block, 8);
    for (int k = 0; k < 64; ++k)
        m_blockBits[k] = ((block[k / 8] >> (7 - k % 8)) & 1) ? '1' : '0';
    m_blockBits[64] = 0;
    // Each call writes two digits and a terminator that the next call overwrites; the last one
    // lands at index 16.
    for (int i = 0; i < 8; ++i)
        snprintf(m_blockHex + 2 * i, 3, "%02X", block[i]);
}

std::string CDes::EncryptText(const char* text)
{
    if (text == nullptr)
        return std::string();
    int length = Encrypt(text, static_cast<unsigned>(strlen(text)), 0);
    return percentEncode(m_cipher, length);
}

std::string CDes::DecryptText(const char* text)
{
    if (text == nullptr)
        return std::string();
    char* bytes = nullptr;
    int length = 0;
    percentDecode(reinterpret_cast<const unsigned char*>(text), static_cast<int>(strlen(text)), &bytes,
                  &length);
    bool ok = Decrypt(bytes, length, 0);
    // The decoded bytes belong to this method. They can go now because Decrypt has put its result
    // in m_plain.
    delete[] bytes;
    return ok ? std::string(m_plain) : std::string();
}
