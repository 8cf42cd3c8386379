// Test helper: what a shell command writes to its standard output.
#include "CommandOutput.h"

#include <cstdio>

namespace engine2d
{
namespace testing
{

std::string commandOutput(const std::string& command, int* status)
{
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
    {
        if (status != nullptr)
            *status = -1;
        return output;
    }
    char chunk[4096];
    for (size_t n; (n = fread(chunk, 1, sizeof chunk, pipe)) > 0;)
        output.append(chunk, n);
    const int ended = pclose(pipe);
    if (status != nullptr)
        *status = ended;
    return output;
}

} // namespace testing
} // namespace engine2d
