// The converter that converts nothing.
#include "CodeConverter.h"

namespace RkCxControl
{

CodeConverter::CodeConverter(const char* /*fromCharset*/, const char* /*toCharset*/) {}

int CodeConverter::convert(const char* /*inText*/, int /*inLength*/, char* /*outText*/, int /*outLength*/)
{
    return 0;
}

} // namespace RkCxControl
