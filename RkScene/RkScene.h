// The scene of the game's scripts: named handlers for entering and leaving the stage and for the game
// server's answers to its requests, framed by class-wide handlers for failures and for every answer.
#ifndef RKSCENE_RKSCENE_H
#define RKSCENE_RKSCENE_H

#include <cstdint>
#include <string>

#include "CCScene.h"

namespace RkSystem
{
class CStream;
}

namespace RkCxControl
{

class RkScene : public engine2d::CCScene
{
  public:
    // In the registry of live scenes from here to the start of its destruction.
    RkScene();
    ~RkScene() override;

    // Autoreleased; null when init fails.
    static RkScene* node();
    bool init();
    bool drawsNothing() const override { return typeid(*this) == typeid(RkScene); }

    // A null name changes nothing.
    void registerOnEnter(const char* name);
    void registerOnExit(const char* name);
    // The network handler, called with (scene, request id); a null name prints "registerCallback error".
    void registerCallback(const char* name);

    // Class-wide, replacing the previous name: the handler of failed requests (scene, id); the one that sees
    // every decoded answer first (scene) and lets it through with a true result; the one that runs after
    // every decoded answer (scene, id).
    static void registerNetErrorFunc(const char* name);
    static void registerNetCommonDataFunc(const char* name);
    static void registerNetDecodeEnd(const char* name);

    // Delivers one finished request (status 2: success) to this scene's handlers.
    void execCallback(int id, int status, RkSystem::CStream* stream, void* param);

    // The request manager's stamp of a request target: the serial of the scene living at that address, or 0.
    static uint64_t targetSerial(void* target);

  protected:
    // The enter handler runs after the node has entered; the exit handler before it leaves.
    void onLifeEvent(LifeEvent event) override;

  private:
    void runNodeHandler(const std::string& name);
    // Hands the body to the message reader; false when it is empty or its header does not read.
    static bool readAnswerHeader(RkSystem::CStream* stream);

    std::string m_strOnEnter;
    std::string m_strOnExit;
    std::string m_strCallback;
};

} // namespace RkCxControl

#endif
