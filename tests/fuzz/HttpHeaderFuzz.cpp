// Fuzz target: the HTTP client's reading of an answer's header lines (redirect chains, Content-Range of a
// resumed download, Content-Encoding of the body) over a real transfer from a server of ours on 127.0.0.1
// that answers every request with the input.
#include "FuzzSupport.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>

#include "CHttpClient.h"
#include "CHttpClientResponse.h"
#include "Stream.h"

namespace
{

// Reads each request's head, writes the current answer, closes.
class AnswerServer
{
  public:
    AnswerServer()
    {
        m_listener = socket(AF_INET, SOCK_STREAM, 0);
        // The zeroed address leaves the port 0, so the system picks a free one; getsockname, which
        // has to follow bind, writes the chosen port back into the same struct.
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof(address);
        if (m_listener < 0 || bind(m_listener, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
            listen(m_listener, 16) != 0 ||
            getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            fuzz::fail("no listening socket on 127.0.0.1");
        m_port = ntohs(address.sin_port);
        // Started last, once the listener and port are set. The thread is detached and uses the
        // members from then on, so the object must never be destroyed.
        std::thread([this] { serve(); }).detach();
    }

    int port() const { return m_port; }

    void setAnswer(std::string answer)
    {
        // The serving thread copies the answer under the same lock. Set it before the request goes
        // out; it then serves all connections of that request, followed redirects included.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_answer = std::move(answer);
    }

  private:
    void serve()
    {
        for (;;)
        {
            const int connection = accept(m_listener, nullptr, nullptr);
            if (connection < 0)
                continue;
            readHead(connection);
            std::string answer;
            {
                // Copied inside a short scope, so that a slow client holds up its own send and not
                // the next setAnswer.
                std::lock_guard<std::mutex> lock(m_mutex);
                answer = m_answer;
            }
            for (size_t sent = 0; sent < answer.size();)
            {
                // send may take only part of the bytes, hence the loop. MSG_NOSIGNAL turns a
                // client that hung up early into an error result; a SIGPIPE would end the whole
                // process.
                const ssize_t written =
                    send(connection, answer.data() + sent, answer.size() - sent, MSG_NOSIGNAL);
                if (written <= 0)
                    break;
                sent += static_cast<size_t>(written);
            }
            // Tells the client that the answer is over, which is the only end mark when the input
            // carries no Content-Length.
            shutdown(connection, SHUT_WR);
            close(connection);
        }
    }

    // Takes in the request up to its blank line before anything is answered, as closing a socket
    // with unread input can reset the connection and lose the answer. The search runs over all
    // bytes so far, so a blank line split between two reads is found. A closed connection, an
    // error or 64 KiB without a blank line also ends it.
    static void readHead(int connection)
    {
        std::string head;
        char buffer[1024];
        while (head.find("\r\n\r\n") == std::string::npos && head.size() < 65536)
        {
            const ssize_t got = recv(connection, buffer, sizeof(buffer), 0);
            if (got <= 0)
                return;
            head.append(buffer, static_cast<size_t>(got));
        }
    }

    int m_listener = -1;
    int m_port = 0;
    std::mutex m_mutex;
    std::string m_answer;
};

AnswerServer& server()
{
    // Built on first use and deliberately not freed, because the detached thread still uses it
    // while the process exits.
    static AnswerServer* s_server = new AnswerServer();
    return *s_server;
}

// A download that resumes a file of `kept` bytes, capped at `cap` bytes (0: no cap).
void download(const std::string& url, size_t kept, long long cap)
{
    const std::string path = fuzz::scratchFolder() + "/download";
    {
        // Truncates what the previous input left, so each run starts from exactly `kept` bytes.
        FILE* file = fopen(path.c_str(), "wb");
        if (!file)
            fuzz::fail("cannot write", path);
        fwrite(std::string(kept, 'k').data(), 1, kept, file);
        fclose(file);
    }
    {
        // The inner scope destroys the response and then the client before the file is measured
        // below.
        RkNetwork::CHttpClient client(nullptr);
        client.SetTimeout(2);
        RkNetwork::CHttpClientResponse response;
        response.SetFileName(path.c_str());
        response.SetResume(true);
        response.SetMaxFileSize(cap);
        client.Get(url.c_str(), &response);
    }
    // With an error code a missing file does not throw; the size check is then skipped.
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    // The larger of the two is the limit, since a file that was already longer than the cap has
    // not grown past it.
    if (!error && cap > 0 && static_cast<long long>(size) > std::max<long long>(cap, kept))
        fuzz::fail("a capped download grew past its cap");
}

void intoMemory(const std::string& url)
{
    RkNetwork::CHttpClient client(nullptr);
    client.SetTimeout(2);
    RkNetwork::CHttpClientResponse response;
    response.SetStream(new RkSystem::CMemoryStream());
    client.Get(url.c_str(), &response);
}

} // namespace

void fuzz::writeSeeds(SeedWriter& seeds)
{
    seeds.add("ok", std::string("\x00HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello"));
    seeds.add("resumed", std::string("\x81HTTP/1.1 206 Partial Content\r\nContent-Range: bytes 4-8/9\r\n"
                                     "Content-Length: 5\r\n\r\nworld"));
    // 0x83 is a resumed download of 3 kept bytes without a cap, while the range in the answer
    // starts at 0.
    seeds.add("mismatch", std::string("\x83HTTP/1.1 206 Partial Content\r\nContent-Range: bytes 0-4/5\r\n"
                                      "Content-Length: 5\r\n\r\nworld"));
    const Bytes body = deflateBytes(Bytes{'h', 'e', 'l', 'l', 'o'});
    std::string encoded("\x00HTTP/1.1 200 OK\r\nX-Content-Encoding: deflate\r\nContent-Length: ");
    encoded += std::to_string(body.size()) + "\r\n\r\n" + std::string(body.begin(), body.end());
    seeds.add("encoded", encoded);
    seeds.add("redirect",
              std::string("\x00HTTP/1.1 302 Found\r\nLocation: /again\r\nContent-Length: 0\r\n\r\n"
                          "HTTP/1.1 200 OK\r\n\r\n"));
    seeds.add("cookie", std::string("\x00HTTP/1.1 200 OK\r\nSet-Cookie: a=b\r\nHTTP-Thing: x\r\n\r\n"));
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    // The first byte: top bit a resumed download (of the low bits' count of bytes, capped at twice that),
    // else an answer kept in memory. The rest is the whole answer.
    server().setAnswer(std::string(reinterpret_cast<const char*>(data + 1), size - 1));
    const std::string url = "http://127.0.0.1:" + std::to_string(server().port()) + "/file";
    // 0xC5 keeps 5 bytes with a cap of 10; 0x85 keeps 5 without a cap, as bit 0x40 is clear. 0xC0
    // gives 0 for both, which again means no cap.
    if (data[0] & 0x80)
        download(url, data[0] & 0x0f, (data[0] & 0x40) ? 2 * (data[0] & 0x0f) : 0);
    else
        intoMemory(url);
    return 0;
}
