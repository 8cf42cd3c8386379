// The last step of the class-level creators: the initialised object autoreleased, or null.
#ifndef ENGINE2D_CC_CREATION_H
#define ENGINE2D_CC_CREATION_H

namespace engine2d
{

// Releases the object, which frees it, when its init failed.
template <typename T> T* ccAutoreleasedOrNull(T* object, bool initialised)
{
    if (!initialised)
    {
        object->release();
        return nullptr;
    }
    object->autorelease();
    return object;
}

} // namespace engine2d

#endif
