// Small numeric helpers shared by textures, render textures and grid effects.
#ifndef ENGINE2D_SUPPORT_CCUTILS_H
#define ENGINE2D_SUPPORT_CCUTILS_H

namespace engine2d
{

// The smallest power of two not below x; 0 for 0 (the 32-bit arithmetic wraps).
unsigned int ccNextPOT(unsigned int x);

} // namespace engine2d

#endif
