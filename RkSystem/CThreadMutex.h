// Recursive POSIX mutex and its scoped lock.
#ifndef RKSYSTEM_CTHREADMUTEX_H
#define RKSYSTEM_CTHREADMUTEX_H

#include <pthread.h>

namespace RkSystem
{

// The holding thread may lock again; the mutex is free once every lock is undone.
class CThreadMutex
{
  public:
    CThreadMutex();
    ~CThreadMutex();
    CThreadMutex(const CThreadMutex&) = delete;
    CThreadMutex& operator=(const CThreadMutex&) = delete;

    void Lock();
    void Unlock();

  private:
    pthread_mutex_t m_Mutex;
};

// Locks for the lifetime of the scope.
class CAutoLock
{
  public:
    explicit CAutoLock(CThreadMutex* mutex) : m_pMutex(mutex) { m_pMutex->Lock(); }
    explicit CAutoLock(CThreadMutex& mutex) : CAutoLock(&mutex) {}
    ~CAutoLock() { m_pMutex->Unlock(); }
    CAutoLock(const CAutoLock&) = delete;
    CAutoLock& operator=(const CAutoLock&) = delete;

  private:
    CThreadMutex* m_pMutex;
};

} // namespace RkSystem

#endif
