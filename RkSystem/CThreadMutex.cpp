// Recursive POSIX mutex.
#include "CThreadMutex.h"

namespace RkSystem
{

CThreadMutex::CThreadMutex()
{
    pthread_mutexattr_t attr;
    pthread_mutexattr_init(&attr);
    // The type must be set before the mutex is initialised from the attributes. With a normal
    // mutex, a second Lock by the holding thread would block forever.
    pthread_mutexattr_settype(&attr, PTHREAD_MUTEX_RECURSIVE);
    pthread_mutex_init(&m_Mutex, &attr);
    pthread_mutexattr_destroy(&attr);
}

CThreadMutex::~CThreadMutex()
{
    pthread_mutex_destroy(&m_Mutex);
}

void CThreadMutex::Lock()
{
    pthread_mutex_lock(&m_Mutex);
}

void CThreadMutex::Unlock()
{
    pthread_mutex_unlock(&m_Mutex);
}

} // namespace RkSystem
