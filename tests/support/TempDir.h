// A fresh folder for a test or fuzz target that writes files; removed with everything in it when the
// object goes. The one temporary-folder helper of the tests.
#ifndef ENGINE2D_TESTS_TEMP_DIR_H
#define ENGINE2D_TESTS_TEMP_DIR_H

#include <string>

namespace engine2d
{
namespace testing
{

class TempDir
{
  public:
    TempDir(); // under $TMPDIR, else /tmp; the process stops with a message if it cannot be made
    ~TempDir();

    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    // No trailing slash.
    const std::string& path() const { return m_path; }
    // path() + "/" + name; the file need not exist.
    std::string pathOf(const std::string& name) const;
    std::string operator/(const std::string& name) const { return pathOf(name); }
    // Writes the bytes to name (folders in it are made) and returns its full path.
    std::string writeFile(const std::string& name, const std::string& bytes) const;

  private:
    std::string m_path;
};

} // namespace testing
} // namespace engine2d

#endif
