// A system-font label that takes typed text from the IME dispatcher: it shows its input or, while that is
// empty, a placeholder in its own colour, and edits by whole UTF-8 characters.
#ifndef ENGINE2D_CCTEXTFIELDTTF_H
#define ENGINE2D_CCTEXTFIELDTTF_H

#include <string>

#include "CCIMEDelegate.h"
#include "CCLabelTTF.h"
#include "CCTouchDelegateProtocol.h"

namespace engine2d
{

class CCTextFieldTTF;

// Each answer of true vetoes what the field is about to do.
class CCTextFieldDelegate
{
  public:
    virtual ~CCTextFieldDelegate() = default;

    virtual bool onTextFieldAttachWithIME(CCTextFieldTTF* /*sender*/) { return false; }
    virtual bool onTextFieldDetachWithIME(CCTextFieldTTF* /*sender*/) { return false; }
    virtual bool onTextFieldInsertText(CCTextFieldTTF* /*sender*/, const char* /*text*/, int /*nLen*/)
    {
        return false;
    }
    virtual bool onTextFieldDeleteBackward(CCTextFieldTTF* /*sender*/, const char* /*delText*/, int /*nLen*/)
    {
        return false;
    }
    virtual bool onDraw(CCTextFieldTTF* /*sender*/) { return false; }
};

class CCTextFieldTTF : public CCLabelTTF, public CCIMEDelegate, public CCTouchDelegate
{
  public:
    CCTextFieldTTF();
    ~CCTextFieldTTF() override;

    // Autoreleased fields, or null when the label cannot be made; a null placeholder leaves it empty.
    static CCTextFieldTTF* textFieldWithPlaceHolder(const char* placeholder, const CCSize& dimensions,
                                                    CCTextAlignment alignment, const char* fontName,
                                                    float fontSize);
    static CCTextFieldTTF* textFieldWithPlaceHolder(const char* placeholder, const char* fontName,
                                                    float fontSize);
    // A null placeholder keeps the stored one; the label shows the placeholder as its input.
    bool initWithPlaceHolder(const char* placeholder, const CCSize& dimensions, CCTextAlignment alignment,
                             const char* fontName, float fontSize);
    bool initWithPlaceHolder(const char* placeholder, const char* fontName, float fontSize);

    void onEnter() override;
    void onExit() override;
    void draw() override;
    // The input text (null: empty); the label shows it, its asterisks, or the placeholder.
    void setString(const char* text) override;
    const char* getString() override { return m_sInputText.c_str(); }

    // A null touch is not a tap.
    bool ccTouchBegan(CCTouch* pTouch, CCEvent* pEvent) override;
    void ccTouchEnded(CCTouch* pTouch, CCEvent* pEvent) override;
    void ccTouchCancelled(CCTouch* pTouch, CCEvent* pEvent) override;
    virtual void registerWithTouchDispatcher();

    void keyboardWillShow(CCIMEKeyboardNotificationInfo& info) override;
    void keyboardWillHide(CCIMEKeyboardNotificationInfo& info) override;
    // Also give the view the keyboard focus or take it away.
    bool attachWithIME() override;
    bool detachWithIME() override;

    virtual void setPlaceHolder(const char* text);
    virtual const char* getPlaceHolder() { return m_sPlaceHolder.c_str(); }

    CCTextFieldDelegate* getDelegate() const { return m_pDelegate; }
    void setDelegate(CCTextFieldDelegate* pDelegate) { m_pDelegate = pDelegate; }
    int getCharCount() const { return m_nCharCount; }
    const ccColor3B& getColorSpaceHolder() const { return m_tColorSpaceHolder; }
    void setColorSpaceHolder(const ccColor3B& color) { m_tColorSpaceHolder = color; }
    bool getNumberMode() const { return m_bNumberMode; }
    void setNumberMode(bool bNumberMode) { m_bNumberMode = bNumberMode; }
    bool getPasswordMode() const { return m_bPasswordMode; }
    void setPasswordMode(bool bPasswordMode) { m_bPasswordMode = bPasswordMode; }
    int getMaxLength() const { return m_nMaxLength; }
    void setMaxLength(int nMaxLength) { m_nMaxLength = nMaxLength; }

  protected:
    bool canAttachWithIME() override;
    bool canDetachWithIME() override;
    // len bytes at text: digits only in number mode, nothing past the maximum, a line feed ends the input.
    void insertText(const char* text, int len) override;
    void deleteBackward() override;
    const char* getContentText() override { return m_sInputText.c_str(); }

  private:
    CCNode* rootNode();
    void moveRootChildren(float dy);
    void showPlaceHolder();

    CCTextFieldDelegate* m_pDelegate; // not retained
    int m_nCharCount;
    ccColor3B m_tColorSpaceHolder;
    bool m_bNumberMode;
    bool m_bPasswordMode;
    int m_nMaxLength; // characters; 0 or less: no limit
    std::string m_sInputText;
    std::string m_sPlaceHolder;
    CCPoint m_tTouchBegin; // GL coordinates
    float m_fKeyboardShift;
    bool m_bTouchedInside;
};

} // namespace engine2d

#endif
