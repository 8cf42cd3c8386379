// Event-driven XML reading: element starts and ends and character data, in document order.
#ifndef ENGINE2D_CCSAXPARSER_H
#define ENGINE2D_CCSAXPARSER_H

namespace engine2d
{

class CCSAXDelegator
{
  public:
    virtual ~CCSAXDelegator() {}
    // atts: null-terminated array alternating attribute names and values, or null without attributes.
    virtual void startElement(void* ctx, const char* name, const char** atts) = 0;
    virtual void endElement(void* ctx, const char* name) = 0;
    // Character data, not terminated; one run of text may arrive in several calls.
    virtual void textHandler(void* ctx, const char* s, int len) = 0;
};

class CCSAXParser
{
  public:
    CCSAXParser();
    ~CCSAXParser();

    // The encoding is taken from the document itself; always true.
    bool init(const char* encoding);
    void setDelegator(CCSAXDelegator* delegator);
    // Reads the file at the path (used unchanged) and reports its events; false when the file cannot be read
    // or is not well-formed, possibly after events for the part before the error.
    bool parse(const char* path);

  private:
    CCSAXDelegator* m_pDelegator;
};

} // namespace engine2d

#endif
