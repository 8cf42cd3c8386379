// Test helpers: the local HTTP(S) server of test_server.py and its certificates.
#ifndef TESTS_RKNETWORK_LOCALHTTPSERVER_H
#define TESTS_RKNETWORK_LOCALHTTPSERVER_H

#include "UnusedPort.h"

#include <string>
#include <sys/types.h>
#include <vector>

namespace nettest
{

// Serves on 127.0.0.1 from construction to destruction; HTTPS when a certificate is given.
class LocalHttpServer
{
  public:
    // With a root folder, /file/NAME serves its files and every request is logged in its requests.log.
    LocalHttpServer(const std::string& certFile = "", const std::string& keyFile = "",
                    const std::string& rootDir = "");
    ~LocalHttpServer();
    LocalHttpServer(const LocalHttpServer&) = delete;
    LocalHttpServer& operator=(const LocalHttpServer&) = delete;

    bool running() const { return m_nPort > 0; }
    int port() const { return m_nPort; }
    // "http(s)://127.0.0.1:<port>" followed by path.
    std::string url(const std::string& path) const;
    // Polls requests.log until a request for path (path and query, as sent) is logged or the seconds pass;
    // false on the deadline, and at once without a root folder.
    bool awaitRequest(const std::string& path, int seconds = 30) const;

  private:
    pid_t m_Pid;
    int m_nPort;
    bool m_bTls;
    std::string m_rootDir;
};

// Writes a self-signed certificate and its key (name.pem, name.key) into dir for the given
// subjectAltName (e.g. "IP:127.0.0.1"). False when openssl fails.
bool makeCertificate(const std::string& dir, const std::string& name, const std::string& altName);

// The bytes /bytes/N sends: i % 251.
std::string patternBytes(size_t count);

std::string readFile(const std::string& path);

// The argv of a program started with posix_spawn: pointers into args, ended by a null.
std::vector<char*> argvOf(std::vector<std::string>& args);
// Ends a started program at once and reaps it (nothing for a pid of 0 or less).
void killAndReap(pid_t pid);

} // namespace nettest

#endif
