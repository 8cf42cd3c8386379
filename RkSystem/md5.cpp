// MD5 digest (RFC 1321) and its hexadecimal renderings.
#include "md5.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <utility>

namespace
{

constexpr uint32_t kSine[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};

// Left rotations, four per round.
constexpr int kShift[4][4] = {{7, 12, 17, 22}, {5, 9, 14, 20}, {4, 11, 16, 23}, {6, 10, 15, 21}};

// The message word that step i adds.
constexpr int wordIndex(int i)
{
    return i < 16 ? i : i < 32 ? (5 * i + 1) % 16 : i < 48 ? (3 * i + 5) % 16 : (7 * i) % 16;
}

inline uint32_t rotateLeft(uint32_t x, int n)
{
    return (x << n) | (x >> (32 - n));
}

// The round's mixing function, in forms that put the fewest operations after the newest register b:
// F's select as d ^ (b & (c ^ d)), G's two disjoint halves added (c & ~d is ready before b is).
template <int Round> inline uint32_t mix(uint32_t b, uint32_t c, uint32_t d)
{
    if constexpr (Round == 0)
        return d ^ (b & (c ^ d));
    else if constexpr (Round == 1)
        return (b & d) + (c & ~d);
    else if constexpr (Round == 2)
        return b ^ c ^ d;
    else
        return c ^ (b | ~d);
}

template <int I> inline void step(uint32_t& a, uint32_t b, uint32_t c, uint32_t d, const uint32_t* x)
{
    a = b + rotateLeft(a + kSine[I] + x[wordIndex(I)] + mix<I / 16>(b, c, d), kShift[I / 16][I % 4]);
}

// Steps 4Q to 4Q + 3: each writes the register the previous one read last, so the roles turn by one.
template <int Q> inline void fourSteps(uint32_t& a, uint32_t& b, uint32_t& c, uint32_t& d, const uint32_t* x)
{
    step<4 * Q>(a, b, c, d, x);
    step<4 * Q + 1>(d, a, b, c, x);
    step<4 * Q + 2>(c, d, a, b, x);
    step<4 * Q + 3>(b, c, d, a, x);
}

// The 64 steps unrolled at compile time: every word index, constant and shift is a constant of its step.
template <std::size_t... Q>
inline void allSteps(uint32_t& a, uint32_t& b, uint32_t& c, uint32_t& d, const uint32_t* x,
                     std::index_sequence<Q...>)
{
    (fourSteps<static_cast<int>(Q)>(a, b, c, d, x), ...);
}

inline uint32_t loadLittleEndian(const unsigned char* bytes)
{
    return uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24;
}

void encodeLittleEndian(unsigned char* out, const uint32_t* in, int words)
{
    for (int i = 0; i < words; ++i)
        for (int b = 0; b < 4; ++b)
            out[i * 4 + b] = static_cast<unsigned char>(in[i] >> (8 * b));
}

char* digestText(md5& context)
{
    context.Finalize();
    return PrintMD5(context.Digest());
}

} // namespace

void md5::Init()
{
    m_count[0] = m_count[1] = 0;
    m_state[0] = 0x67452301;
    m_state[1] = 0xefcdab89;
    m_state[2] = 0x98badcfe;
    m_state[3] = 0x10325476;
    memset(m_buffer, 0, sizeof(m_buffer));
    memset(m_digest, 0, sizeof(m_digest));
}

void md5::Transform(const unsigned char block[64])
{
    uint32_t x[16];
    for (int i = 0; i < 16; ++i)
        x[i] = loadLittleEndian(block + i * 4);
    uint32_t a = m_state[0], b = m_state[1], c = m_state[2], d = m_state[3];
    allSteps(a, b, c, d, x, std::make_index_sequence<16>());
    m_state[0] += a;
    m_state[1] += b;
    m_state[2] += c;
    m_state[3] += d;
}

void md5::Update(const void* data, unsigned length)
{
    const unsigned char* input = static_cast<const unsigned char*>(data);
    unsigned index = (m_count[0] >> 3) & 0x3F;
    uint32_t bits = uint32_t(length) << 3;
    m_count[0] += bits;
    if (m_count[0] < bits)
        ++m_count[1];
    m_count[1] += uint32_t(length) >> 29;

    unsigned room = 64 - index;
    unsigned i = 0;
    if (length >= room)
    {
        memcpy(m_buffer + index, input, room);
        Transform(m_buffer);
        for (i = room; i + 63 < length; i += 64)
            Transform(input + i);
        index = 0;
    }
    if (length > i)
        memcpy(m_buffer + index, input + i, length - i);
}

void md5::Finalize()
{
    static const unsigned char padding[64] = {0x80};
    unsigned char bits[8];
    encodeLittleEndian(bits, m_count, 2);
    unsigned index = (m_count[0] >> 3) & 0x3F;
    Update(padding, index < 56 ? 56 - index : 120 - index);
    Update(bits, 8);
    encodeLittleEndian(m_digest, m_state, 4);

    memset(m_state, 0, sizeof(m_state));
    memset(m_count, 0, sizeof(m_count));
    memset(m_buffer, 0, sizeof(m_buffer));
}

char* PrintMD5(const unsigned char digest[16])
{
    char text[33];
    for (int i = 0; i < 16; ++i)
        snprintf(text + i * 2, 3, "%02x", digest[i]);
    return strdup(text);
}

char* MD5String(const char* text)
{
    md5 context;
    if (text != nullptr)
        context.Update(text, static_cast<unsigned>(strlen(text)));
    return digestText(context);
}

namespace
{

// A file is hashed through one buffer of this size: its pages stay warm, and a file of any size costs no
// more memory.
const size_t kFileBlockBytes = 256 * 1024;

// A folder opens for reading too; only a regular file has bytes to hash.
bool isRegularFile(int fd)
{
    struct stat info;
    return fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
}

// Feeds every byte up to the end of the file; false on a read error.
bool hashAll(int fd, md5& context)
{
    std::unique_ptr<unsigned char[]> block(new unsigned char[kFileBlockBytes]);
    for (;;)
    {
        const ssize_t got = read(fd, block.get(), kFileBlockBytes);
        if (got == 0)
            return true;
        if (got < 0 && errno != EINTR)
            return false;
        if (got > 0)
            context.Update(block.get(), static_cast<unsigned>(got));
    }
}

} // namespace

char* MD5File(const char* path)
{
    const int fd = path ? open(path, O_RDONLY | O_CLOEXEC) : -1;
    if (fd < 0)
        return nullptr;
    md5 context;
    const bool read = isRegularFile(fd) && hashAll(fd, context);
    close(fd);
    return read ? digestText(context) : nullptr;
}
