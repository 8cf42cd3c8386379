// MD5 digest (RFC 1321) and its hexadecimal renderings.
#ifndef RKSYSTEM_MD5_H
#define RKSYSTEM_MD5_H

#include <cstdint>

class md5
{
  public:
    md5() { Init(); }

    void Init();
    void Update(const void* data, unsigned length);
    // Pads, writes the digest and wipes the working state.
    void Finalize();
    const unsigned char* Digest() const { return m_digest; }

  private:
    void Transform(const unsigned char block[64]);

    uint32_t m_state[4];
    uint32_t m_count[2]; // bits absorbed, low word first
    unsigned char m_buffer[64];
    unsigned char m_digest[16];
};

// The 16 bytes as 32 lower-case hexadecimal digits; the caller frees the text with free().
char* PrintMD5(const unsigned char digest[16]);
// PrintMD5 of the text's bytes up to its terminating zero.
char* MD5String(const char* text);
// PrintMD5 of the file's bytes; null when it does not open, is no regular file or cannot be read whole.
char* MD5File(const char* path);

#endif
