// What the update check and the package transfers report to the engine, on their transfer threads.
#ifndef RKUPDATE_CUPDATENOTIFY_H
#define RKUPDATE_CUPDATENOTIFY_H

#include <string>

#include "INetStatusNotify.h"

namespace RkUpdate
{

class CUpdateEngine;
struct DownLoadInfo;

// The check: decodes a complete answer and hands it over.
class CGetUpdateInfo : public RkNetwork::INetStatusNotify
{
  public:
    CGetUpdateInfo(CUpdateEngine* engine, std::string writableDir)
        : m_pEngine(engine), m_strWritableDir(std::move(writableDir))
    {
    }
    void OnNetStatus(RkNetwork::HttpThreadInfo* info) override;

  private:
    CUpdateEngine* m_pEngine;
    std::string m_strWritableDir;
};

// One package: progress, then completion or failure.
class CUpdateDownLoadFile : public RkNetwork::INetStatusNotify
{
  public:
    CUpdateDownLoadFile(CUpdateEngine* engine, const DownLoadInfo* package)
        : m_pEngine(engine), m_pInfo(package)
    {
    }
    void OnNetStatus(RkNetwork::HttpThreadInfo* info) override;

  private:
    CUpdateEngine* m_pEngine;
    const DownLoadInfo* m_pInfo;
};

} // namespace RkUpdate

#endif
