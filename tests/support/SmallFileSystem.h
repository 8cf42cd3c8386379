// Test helper: a small file system of the test's own (a tmpfs) over a folder, to fill up like a full disk.
#ifndef ENGINE2D_TESTS_SMALL_FILE_SYSTEM_H
#define ENGINE2D_TESTS_SMALL_FILE_SYSTEM_H

#include <cstddef>
#include <string>

namespace engine2d
{
namespace testing
{

// A mount namespace of the process's own, made on the first call: later mounts reach no other process and
// end with it. False where that is not permitted. Threads started after the first call share it.
bool privateMountNamespace();

// Mounted over the folder (made if missing) in a mount namespace of the calling thread's own, so that no
// other process sees it and nothing stays mounted when the test dies; unmounted when the object goes. Use
// it from one thread.
class SmallFileSystem
{
  public:
    SmallFileSystem(const std::string& folder, size_t bytes);
    ~SmallFileSystem();

    SmallFileSystem(const SmallFileSystem&) = delete;
    SmallFileSystem& operator=(const SmallFileSystem&) = delete;

    // False where mounting is refused (not root, or no namespaces): the test is skipped then.
    bool mounted() const { return m_bMounted; }
    // A filler file at the top takes all the room but roomBytes (rounded up to the file system's pages).
    void fill(size_t roomBytes = 0);
    // The filler goes.
    void makeRoom();

  private:
    std::string m_folder;
    bool m_bMounted = false;
};

} // namespace testing
} // namespace engine2d

#endif
