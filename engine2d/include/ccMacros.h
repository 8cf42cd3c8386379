// Engine-wide helper macros: the refuse-and-log check and the safe retain/release helpers.
#ifndef ENGINE2D_CC_MACROS_H
#define ENGINE2D_CC_MACROS_H

namespace engine2d
{

// Logs a failed check with its condition, source file, function and line. Always returns false.
bool ccCheckFailed(const char* condition, const char* file, const char* function, int line);

} // namespace engine2d

// The one check for every condition that scripts or data can break. It never ends the program:
// a failed check logs the condition, file, function and line, and the expression is false, so the
// caller refuses the call:   if (!CC_CHECK(index < count())) return nullptr;
#define CC_CHECK(condition)                                                                                  \
    (static_cast<bool>(condition) || ::engine2d::ccCheckFailed(#condition, __FILE__, __func__, __LINE__))

// Deleting a null pointer does nothing, so no test is needed. Setting the pointer to null makes a
// second use on the same variable harmless, but other copies of the pointer still hold the old
// address. The argument is expanded twice and assigned to, so it must be a plain variable or field
// without side effects. The do/while (0) makes the body one statement, which lets the macro and
// its semicolon stand in an unbraced if/else.
#define CC_SAFE_DELETE(p)                                                                                    \
    do                                                                                                       \
    {                                                                                                        \
        delete (p);                                                                                          \
        (p) = nullptr;                                                                                       \
    } while (0)
// For memory from new[] only, such as the buffer ccInflateMemory hands out; a single object needs
// CC_SAFE_DELETE, because mixing the two forms is undefined behaviour.
#define CC_SAFE_DELETE_ARRAY(p)                                                                              \
    do                                                                                                       \
    {                                                                                                        \
        delete[](p);                                                                                         \
        (p) = nullptr;                                                                                       \
    } while (0)
// For memory that is released with free(), such as the buffers from ccInflateGZipFile and
// ccInflateCCZFile. The name free is looked up where the macro is used, so the using file must
// include the C library header that declares it. No destructor runs.
#define CC_SAFE_FREE(p)                                                                                      \
    do                                                                                                       \
    {                                                                                                        \
        free(p);                                                                                             \
        (p) = nullptr;                                                                                       \
    } while (0)
// Takes one reference and accepts null. A setter should retain the new object before it releases
// the old one: when both are the same object with a single reference, the other order frees it
// before it is retained.
#define CC_SAFE_RETAIN(p)                                                                                    \
    do                                                                                                       \
    {                                                                                                        \
        if (p)                                                                                               \
        {                                                                                                    \
            (p)->retain();                                                                                   \
        }                                                                                                    \
    } while (0)
// Gives up one reference but leaves the variable as it was, so the pointer may dangle afterwards.
// It suits destructors and places that assign the variable straight away; elsewhere use
// CC_SAFE_RELEASE_NULL.
#define CC_SAFE_RELEASE(p)                                                                                   \
    do                                                                                                       \
    {                                                                                                        \
        if (p)                                                                                               \
        {                                                                                                    \
            (p)->release();                                                                                  \
        }                                                                                                    \
    } while (0)
// The variable is cleared only after release() returns, so a destructor that runs during the
// release still sees the old pointer in it. The argument is expanded up to three times and must be
// assignable.
#define CC_SAFE_RELEASE_NULL(p)                                                                              \
    do                                                                                                       \
    {                                                                                                        \
        if (p)                                                                                               \
        {                                                                                                    \
            (p)->release();                                                                                  \
            (p) = nullptr;                                                                                   \
        }                                                                                                    \
    } while (0)
// Not wrapped in do/while (0) like the others, because the break would then leave that inner loop
// instead of the caller's loop or switch. As it is a bare if, an else written after it would bind
// to it, so put braces around it inside an if/else.
#define CC_BREAK_IF(condition)                                                                               \
    if (condition)                                                                                           \
    break

#endif
