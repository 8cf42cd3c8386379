// The sprites' texture as a game gets it: a PNG of translucent texels, decoded (and its alpha premultiplied)
// by the engine's image loader.
#ifndef BENCH_BENCH_TEXTURE_H
#define BENCH_BENCH_TEXTURE_H

namespace engine2d
{
class CCTexture2D;
}

namespace bench
{

// A texture of side x side texels, owned by the caller (one reference); null, logged, when the PNG cannot be
// made or read.
engine2d::CCTexture2D* newPngTexture(int side);

} // namespace bench

#endif
