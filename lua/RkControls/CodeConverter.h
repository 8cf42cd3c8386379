// A character-set converter that converts nothing on this platform: texts are UTF-8 throughout.
#ifndef RKCONTROLS_CODECONVERTER_H
#define RKCONTROLS_CODECONVERTER_H

namespace RkCxControl
{

class CodeConverter
{
  public:
    // The character-set names are not used.
    CodeConverter(const char* fromCharset, const char* toCharset);
    virtual ~CodeConverter() = default;

    // Writes nothing and gives 0.
    int convert(const char* inText, int inLength, char* outText, int outLength);
};

} // namespace RkCxControl

#endif
