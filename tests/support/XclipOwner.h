// xclip holding the X clipboard with a file's bytes until it is destroyed: a paste asks it through the X
// server as any program's, a large text in parts (INCR).
#ifndef ENGINE2D_TESTS_XCLIP_OWNER_H
#define ENGINE2D_TESTS_XCLIP_OWNER_H

#include <sys/types.h>

#include <string>

#include "TempDir.h"

namespace engine2d
{
namespace testing
{

class XclipOwner
{
  public:
    // `target` is the one type xclip offers (its -t); UTF8_STRING, its own default, when null. Waits up to a
    // deadline for xclip to own the clipboard.
    explicit XclipOwner(const std::string& bytes, const char* target = nullptr);
    ~XclipOwner();

    XclipOwner(const XclipOwner&) = delete;
    XclipOwner& operator=(const XclipOwner&) = delete;

    bool owns() const { return m_owns; }

  private:
    TempDir m_dir;
    pid_t m_pid = 0;
    bool m_owns = false;
};

} // namespace testing
} // namespace engine2d

#endif
