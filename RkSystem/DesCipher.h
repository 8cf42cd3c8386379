// The password cipher's DES variant: one process-wide key, one caller at a time (main thread).
#ifndef RKSYSTEM_DESCIPHER_H
#define RKSYSTEM_DESCIPHER_H

// Derives the round keys of the 8 key bytes into the process-wide table.
void desSetKey(const char key[8]);
// Enciphers (decrypt 0) or deciphers one 8-byte block with the current key; out may equal in.
void desRunBlock(char out[8], const char in[8], int decrypt);

#endif
