// Standard DES (most significant bit first) with two key slots and fixed result buffers.
#ifndef RKSYSTEM_CDES_H
#define RKSYSTEM_CDES_H

#include "DesCore.h"

#include <string>

class CDes
{
  public:
    enum
    {
        kBufferSize = 8192
    };

    CDes();

    // Slots 0 and 1; other slots are refused.
    bool SetKey(const char key[8], int slot);
    // Enciphers 8-byte blocks (the last one zero-padded) into the cipher buffer; returns the
    // bytes written, 0 when the slot is unknown or the result would not fit.
    int Encrypt(const void* data, unsigned length, int slot);
    // Deciphers into the plain buffer and ends it with a zero byte after length bytes; false when the
    // slot is unknown or the result would not fit.
    bool Decrypt(const void* data, int length, int slot);

    const unsigned char* GetCipher() const { return m_cipher; }
    const char* GetPlain() const { return m_plain; }
    // The last block processed: 64 characters "0"/"1", 16 upper-case hex digits, 8 raw bytes.
    const char* GetBlockBits() const { return m_blockBits; }
    const char* GetBlockHex() const { return m_blockHex; }
    const unsigned char* GetBlockBytes() const { return m_block; }

    // Enciphers the text with slot 0 and percent-encodes the result.
    std::string EncryptText(const char* text);
    // Percent-decodes the text and deciphers it with slot 0; the plain text up to its first zero byte.
    std::string DecryptText(const char* text);

  private:
    void Run(const void* data, unsigned length, int slot, bool decrypt, unsigned char* out);
    void KeepBlock(const unsigned char block[8]);

    RkSystem::des::RoundKeys m_keys[2];
    unsigned char m_cipher[kBufferSize];
    char m_plain[kBufferSize];
    unsigned char m_block[8];
    char m_blockBits[65];
    char m_blockHex[17];
};

#endif
