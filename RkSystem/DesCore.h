// DES rounds over bit arrays (one byte per bit), shared by the standard cipher and the password cipher.
#ifndef RKSYSTEM_DESCORE_H
#define RKSYSTEM_DESCORE_H

namespace RkSystem
{
namespace des
{

// Where the two ciphers part from each other.
struct BitOrder
{
    bool bytesLsbFirst;  // block and key bytes spread least significant bit first
    bool sboxLsbFirst;   // S-box values enter the round's 32 bits least significant bit first
    bool exchangeHalves; // the halves are exchanged before the final permutation
};

const BitOrder kStandard = {false, false, true};
const BitOrder kPasswordCipher = {true, true, false};

typedef unsigned char RoundKeys[16][48];

void makeRoundKeys(const unsigned char key[8], const BitOrder& order, RoundKeys keys);
// out may equal in.
void runBlock(const RoundKeys keys, const BitOrder& order, bool decrypt, const unsigned char in[8],
              unsigned char out[8]);

} // namespace des
} // namespace RkSystem

#endif
