// Test helper: what a shell command writes to its standard output.
#ifndef ENGINE2D_TESTS_COMMAND_OUTPUT_H
#define ENGINE2D_TESTS_COMMAND_OUTPUT_H

#include <string>

namespace engine2d
{
namespace testing
{

// Runs the command with /bin/sh and returns all it wrote to standard output. status, when given, gets its
// wait status (WIFEXITED, WEXITSTATUS), -1 when the shell could not be started.
std::string commandOutput(const std::string& command, int* status = nullptr);

} // namespace testing
} // namespace engine2d

#endif
