// Test helpers: the local HTTP(S) server of test_server.py, certificates, temporary folders.
#ifndef TESTS_RKNETWORK_LOCALHTTPSERVER_H
#define TESTS_RKNETWORK_LOCALHTTPSERVER_H

#include <string>
#include <sys/types.h>

namespace nettest {

// Serves on 127.0.0.1 from construction to destruction; HTTPS when a certificate is given.
class LocalHttpServer
{
public:
    LocalHttpServer(const std::string& certFile = "", const std::string& keyFile = "");
    ~LocalHttpServer();
    LocalHttpServer(const LocalHttpServer&) = delete;
    LocalHttpServer& operator=(const LocalHttpServer&) = delete;

    bool running() const { return m_nPort > 0; }
    int port() const { return m_nPort; }
    // "http(s)://127.0.0.1:<port>" followed by path.
    std::string url(const std::string& path) const;

private:
    pid_t m_Pid;
    int m_nPort;
    bool m_bTls;
};

// A folder under the system's temporary folder, removed with its contents at destruction.
class TempDir
{
public:
    TempDir();
    ~TempDir();
    const std::string& path() const { return m_strPath; }
    std::string file(const std::string& name) const { return m_strPath + "/" + name; }

private:
    std::string m_strPath;
};

// Writes a self-signed certificate and its key (name.pem, name.key) into dir for the given
// subjectAltName (e.g. "IP:127.0.0.1"). False when openssl fails.
bool makeCertificate(const std::string& dir, const std::string& name, const std::string& altName);

// A 127.0.0.1 port nothing listens on.
int unusedPort();

// The bytes /bytes/N sends: i % 251.
std::string patternBytes(size_t count, size_t first = 0);

std::string readFile(const std::string& path);
void writeFile(const std::string& path, const std::string& bytes);

} // namespace nettest

#endif
