// The picture's metrics as the director last pushed them.
#include "CCDisplayMetrics.h"

namespace engine2d
{
namespace platform
{

namespace
{

float s_fContentScaleFactor = 1.0f;
CCSize s_obWinSize;

} // namespace

float contentScaleFactor()
{
    return s_fContentScaleFactor;
}

void setContentScaleFactor(float fScaleFactor)
{
    s_fContentScaleFactor = fScaleFactor;
}

CCSize winSize()
{
    return s_obWinSize;
}

void setWinSize(const CCSize& size)
{
    s_obWinSize = size;
}

} // namespace platform
} // namespace engine2d
