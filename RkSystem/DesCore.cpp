// DES rounds over bit arrays (one byte per bit), shared by the standard cipher and the password cipher.
#include "DesCore.h"

#include <cstring>

namespace RkSystem
{
namespace des
{

namespace
{

// Bit positions count from 1, as the standard's tables do.
const unsigned char kPC1[56] = {57, 49, 41, 33, 25, 17, 9,  1,  58, 50, 42, 34, 26, 18, 10, 2,  59, 51, 43,
                                35, 27, 19, 11, 3,  60, 52, 44, 36, 63, 55, 47, 39, 31, 23, 15, 7,  62, 54,
                                46, 38, 30, 22, 14, 6,  61, 53, 45, 37, 29, 21, 13, 5,  28, 20, 12, 4};

// Chooses 48 of the 56 rotated key bits. The first 24 entries read only positions 1 to 28 and the
// rest only 29 to 56, so each half of the key feeds its own four S-boxes.
const unsigned char kPC2[48] = {14, 17, 11, 24, 1,  5,  3,  28, 15, 6,  21, 10, 23, 19, 12, 4,
                                26, 8,  16, 7,  27, 20, 13, 2,  41, 52, 31, 37, 47, 55, 30, 40,
                                51, 45, 33, 48, 44, 49, 39, 56, 34, 53, 46, 42, 50, 36, 29, 32};

// The shifts add up to 28, a full turn, so both key halves are back at their starting position
// after the last round.
const unsigned char kShifts[16] = {1, 1, 2, 2, 2, 2, 2, 2, 1, 2, 2, 2, 2, 2, 2, 1};

// kFP is the inverse of this table: entry 1 here takes bit 58, and entry 58 there takes bit 1.
// Changing one without the other would break decryption.
const unsigned char kIP[64] = {58, 50, 42, 34, 26, 18, 10, 2, 60, 52, 44, 36, 28, 20, 12, 4,
                               62, 54, 46, 38, 30, 22, 14, 6, 64, 56, 48, 40, 32, 24, 16, 8,
                               57, 49, 41, 33, 25, 17, 9,  1, 59, 51, 43, 35, 27, 19, 11, 3,
                               61, 53, 45, 37, 29, 21, 13, 5, 63, 55, 47, 39, 31, 23, 15, 7};

const unsigned char kFP[64] = {40, 8, 48, 16, 56, 24, 64, 32, 39, 7, 47, 15, 55, 23, 63, 31,
                               38, 6, 46, 14, 54, 22, 62, 30, 37, 5, 45, 13, 53, 21, 61, 29,
                               36, 4, 44, 12, 52, 20, 60, 28, 35, 3, 43, 11, 51, 19, 59, 27,
                               34, 2, 42, 10, 50, 18, 58, 26, 33, 1, 41, 9,  49, 17, 57, 25};

// Widens 32 bits to eight groups of six. Each group is four bits of the half plus the neighbour on
// either side, wrapping at the ends: the first group reads 32, 1, 2, 3, 4, 5.
const unsigned char kE[48] = {32, 1,  2,  3,  4,  5,  4,  5,  6,  7,  8,  9,  8,  9,  10, 11,
                              12, 13, 12, 13, 14, 15, 16, 17, 16, 17, 18, 19, 20, 21, 20, 21,
                              22, 23, 24, 25, 24, 25, 26, 27, 28, 29, 28, 29, 30, 31, 32, 1};

// Scatters the four output bits of each S-box, so that they reach different boxes in the next
// round.
const unsigned char kP[32] = {16, 7, 20, 21, 29, 12, 28, 17, 1,  15, 23, 26, 5,  18, 31, 10,
                              2,  8, 24, 14, 32, 27, 3,  9,  19, 13, 30, 6,  22, 11, 4,  25};

// clang-format off
// One S-box per block, one row of 16 columns per line.
const unsigned char kS[8][64] = {
    {14,  4, 13,  1,  2, 15, 11,  8,  3, 10,  6, 12,  5,  9,  0,  7,
      0, 15,  7,  4, 14,  2, 13,  1, 10,  6, 12, 11,  9,  5,  3,  8,
      4,  1, 14,  8, 13,  6,  2, 11, 15, 12,  9,  7,  3, 10,  5,  0,
     15, 12,  8,  2,  4,  9,  1,  7,  5, 11,  3, 14, 10,  0,  6, 13},
    {15,  1,  8, 14,  6, 11,  3,  4,  9,  7,  2, 13, 12,  0,  5, 10,
      3, 13,  4,  7, 15,  2,  8, 14, 12,  0,  1, 10,  6,  9, 11,  5,
      0, 14,  7, 11, 10,  4, 13,  1,  5,  8, 12,  6,  9,  3,  2, 15,
     13,  8, 10,  1,  3, 15,  4,  2, 11,  6,  7, 12,  0,  5, 14,  9},
    {10,  0,  9, 14,  6,  3, 15,  5,  1, 13, 12,  7, 11,  4,  2,  8,
     13,  7,  0,  9,  3,  4,  6, 10,  2,  8,  5, 14, 12, 11, 15,  1,
     13,  6,  4,  9,  8, 15,  3,  0, 11,  1,  2, 12,  5, 10, 14,  7,
      1, 10, 13,  0,  6,  9,  8,  7,  4, 15, 14,  3, 11,  5,  2, 12},
    { 7, 13, 14,  3,  0,  6,  9, 10,  1,  2,  8,  5, 11, 12,  4, 15,
     13,  8, 11,  5,  6, 15,  0,  3,  4,  7,  2, 12,  1, 10, 14,  9,
     10,  6,  9,  0, 12, 11,  7, 13, 15,  1,  3, 14,  5,  2,  8,  4,
      3, 15,  0,  6, 10,  1, 13,  8,  9,  4,  5, 11, 12,  7,  2, 14},
    { 2, 12,  4,  1,  7, 10, 11,  6,  8,  5,  3, 15, 13,  0, 14,  9,
     14, 11,  2, 12,  4,  7, 13,  1,  5,  0, 15, 10,  3,  9,  8,  6,
      4,  2,  1, 11, 10, 13,  7,  8, 15,  9, 12,  5,  6,  3,  0, 14,
     11,  8, 12,  7,  1, 14,  2, 13,  6, 15,  0,  9, 10,  4,  5,  3},
    {12,  1, 10, 15,  9,  2,  6,  8,  0, 13,  3,  4, 14,  7,  5, 11,
     10, 15,  4,  2,  7, 12,  9,  5,  6,  1, 13, 14,  0, 11,  3,  8,
      9, 14, 15,  5,  2,  8, 12,  3,  7,  0,  4, 10,  1, 13, 11,  6,
      4,  3,  2, 12,  9,  5, 15, 10, 11, 14,  1,  7,  6,  0,  8, 13},
    { 4, 11,  2, 14, 15,  0,  8, 13,  3, 12,  9,  7,  5, 10,  6,  1,
     13,  0, 11,  7,  4,  9,  1, 10, 14,  3,  5, 12,  2, 15,  8,  6,
      1,  4, 11, 13, 12,  3,  7, 14, 10, 15,  6,  8,  0,  5,  9,  2,
      6, 11, 13,  8,  1,  4, 10,  7,  9,  5,  0, 15, 14,  2,  3, 12},
    {13,  2,  8,  4,  6, 15, 11,  1, 10,  9,  3, 14,  5,  0, 12,  7,
      1, 15, 13,  8, 10,  3,  7,  4, 12,  5,  6, 11,  0, 14,  9,  2,
      7, 11,  4,  1,  9, 12, 14,  2,  0,  6, 10, 13, 15,  3,  5,  8,
      2,  1, 14,  7,  4, 10,  8, 13, 15, 12,  9,  0,  3,  5,  6, 11}};
// clang-format on

void spreadBits(const unsigned char bytes[8], bool lsbFirst, unsigned char bits[64])
{
    for (int k = 0; k < 64; ++k)
    {
        // Byte 0x01 sets entry 0 of its eight when the least significant bit comes first, and
        // entry 7 otherwise. packBits uses the same formula, so it reverses this for the same
        // order.
        int shift = lsbFirst ? k % 8 : 7 - k % 8;
        bits[k] = (bytes[k / 8] >> shift) & 1;
    }
}

void packBits(const unsigned char bits[64], bool lsbFirst, unsigned char bytes[8])
{
    // The bits are ORed in below, so the bytes have to start at zero.
    memset(bytes, 0, 8);
    for (int k = 0; k < 64; ++k)
    {
        int shift = lsbFirst ? k % 8 : 7 - k % 8;
        bytes[k / 8] |= static_cast<unsigned char>(bits[k] << shift);
    }
}

void permute(const unsigned char* table, int count, const unsigned char* in, unsigned char* out)
{
    // The table entries count from 1, hence the subtraction. The count is the output length, which
    // may be larger than the input (kE) or smaller (kPC1, kPC2). Input and output must not
    // overlap, because an entry already written could be read again later.
    for (int i = 0; i < count; ++i)
        out[i] = in[table[i] - 1];
}

void rotateLeft(unsigned char* half, int count)
{
    // The rotation needs a copy, since the bits that wrap round are read after their places would
    // have been overwritten.
    unsigned char rotated[28];
    for (int i = 0; i < 28; ++i)
        rotated[i] = half[(i + count) % 28];
    memcpy(half, rotated, 28);
}

// f(R, K): expansion, key mix, S-boxes, permutation P.
void roundFunction(const unsigned char half[32], const unsigned char key[48], bool sboxLsbFirst,
                   unsigned char out[32])
{
    unsigned char mixed[48];
    permute(kE, 48, half, mixed);
    for (int i = 0; i < 48; ++i)
        mixed[i] ^= key[i];

    unsigned char substituted[32];
    for (int box = 0; box < 8; ++box)
    {
        // The outer two bits of the six choose the row and the inner four the column. Bits 1 0 1 1
        // 0 1 give row 3 and column 6; in the first box that is index 54, value 1. It is stored as
        // 0 0 0 1, or as 1 0 0 0 when the least significant bit comes first.
        const unsigned char* b = mixed + box * 6;
        int row = b[0] * 2 + b[5];
        int column = b[1] * 8 + b[2] * 4 + b[3] * 2 + b[4];
        int value = kS[box][row * 16 + column];
        for (int bit = 0; bit < 4; ++bit)
            substituted[box * 4 + bit] = (value >> (sboxLsbFirst ? bit : 3 - bit)) & 1;
    }
    permute(kP, 32, substituted, out);
}

void xorInto(unsigned char* target, const unsigned char* value, int count)
{
    for (int i = 0; i < count; ++i)
        target[i] ^= value[i];
}

} // namespace

void makeRoundKeys(const unsigned char key[8], const BitOrder& order, RoundKeys keys)
{
    unsigned char keyBits[64];
    spreadBits(key, order.bytesLsbFirst, keyBits);
    unsigned char cd[56];
    // The table skips every eighth bit position. That is the lowest bit of each key byte in the
    // standard order and the highest bit when bytes are spread least significant bit first, so
    // keys that differ only there give the same round keys.
    permute(kPC1, 56, keyBits, cd);
    for (int round = 0; round < 16; ++round)
    {
        // The two 28-bit halves turn separately, and the turns accumulate: each round's key is
        // taken from the state the previous round left, so the rounds must be derived in order.
        rotateLeft(cd, kShifts[round]);
        rotateLeft(cd + 28, kShifts[round]);
        permute(kPC2, 48, cd, keys[round]);
    }
}

void runBlock(const RoundKeys keys, const BitOrder& order, bool decrypt, const unsigned char in[8],
              unsigned char out[8])
{
    unsigned char blockBits[64];
    spreadBits(in, order.bytesLsbFirst, blockBits);
    unsigned char lr[64];
    permute(kIP, 64, blockBits, lr);
    unsigned char* left = lr;
    unsigned char* right = lr + 32;
    unsigned char saved[32];
    unsigned char f[32];

    for (int i = 0; i < 16; ++i)
    {
        // Decryption takes the round keys from last to first.
        int round = decrypt ? 15 - i : i;
        // With exchanged halves decryption is encryption with the keys reversed; without the
        // exchange it runs the rounds mirrored so that it undoes encryption.
        bool mirrored = decrypt && !order.exchangeHalves;
        // One round sets the fed half to f(fed) XOR other and moves the old fed half into the
        // other. Encryption turns (L, R) into (R, L XOR f(R)). The mirrored round feeds the left
        // half, which now holds R, and so gets L back on the left and R on the right.
        unsigned char* fed = mirrored ? left : right;
        unsigned char* other = mirrored ? right : left;
        // The fed half is overwritten before the other half receives its old value, so it is saved
        // first.
        memcpy(saved, fed, 32);
        roundFunction(fed, keys[round], order.sboxLsbFirst, f);
        xorInto(f, other, 32);
        memcpy(fed, f, 32);
        memcpy(other, saved, 32);
    }

    unsigned char preOutput[64];
    // The same flag that picks the mirrored rounds decides the order of the halves here; the two
    // choices must agree, or decryption would not undo encryption.
    memcpy(preOutput, order.exchangeHalves ? right : left, 32);
    memcpy(preOutput + 32, order.exchangeHalves ? left : right, 32);
    permute(kFP, 64, preOutput, blockBits);
    // The output is first written here, after the whole input has been spread into bits, which is
    // what lets both be the same buffer.
    packBits(blockBits, order.bytesLsbFirst, out);
}

} // namespace des
} // namespace RkSystem
