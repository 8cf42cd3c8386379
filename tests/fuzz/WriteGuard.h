// Stops the run at the first file-system change outside an allowed folder, before it happens.
#ifndef TESTS_FUZZ_WRITEGUARD_H
#define TESTS_FUZZ_WRITEGUARD_H

#include <string>

namespace fuzz
{

// While one lives, creating, writing, renaming or removing anything outside `folder` (checked on the path
// as given, made absolute) fails the run; symbolic and hard links are refused anywhere.
class WriteGuard
{
  public:
    explicit WriteGuard(const std::string& folder);
    ~WriteGuard();
    WriteGuard(const WriteGuard&) = delete;
    WriteGuard& operator=(const WriteGuard&) = delete;
};

} // namespace fuzz

#endif
