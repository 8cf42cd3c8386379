// Receiver of accelerometer readings; nothing on this platform produces them.
#ifndef ENGINE2D_CCACCELEROMETERDELEGATE_H
#define ENGINE2D_CCACCELEROMETERDELEGATE_H

namespace engine2d
{

struct CCAcceleration
{
    double x;
    double y;
    double z;
    double timestamp;
};

class CCAccelerometerDelegate
{
  public:
    virtual void didAccelerate(CCAcceleration* pAccelerationValue) { (void)pAccelerationValue; }
    virtual void AccelerometerDestroy() {}
    virtual void AccelerometerKeep() {}

  protected:
    ~CCAccelerometerDelegate() = default;
};

} // namespace engine2d

#endif
