#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>

namespace chainly::testing {

// Bytes written to a socket as they are, for requests no HTTP client would send, and the answers
// read back until the server hangs up. Every read waits a few seconds at most: a server that
// neither answers nor closes shows as not closed instead of blocking the test.
struct RawExchange {
    struct Answer {
        int status { 0 };
        std::string headers; // as sent, lines ending in CRLF
        std::string body;
        bool Closes() const { return headers.find("Connection: close\r\n") != std::string::npos; }
    };
    std::vector<Answer> answers;
    bool closed { false };  // the server hung up (end of stream or reset) before a read timed out
    std::string unparsed;   // bytes after the last complete answer

    std::vector<int> Statuses() const
    {
        std::vector<int> s;
        for (const auto& a : answers)
            s.push_back(a.status);
        return s;
    }
};

inline RawExchange RawRequest(int port, const std::string& bytes, int timeoutSeconds = 3)
{
    RawExchange out;
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        return out;
    timeval tv { timeoutSeconds, 0 };
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(port));
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return out;
    }
    // A server that refuses early may stop reading: what it did not take is simply not sent.
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0)
            break;
        sent += static_cast<std::size_t>(n);
    }
    std::string in;
    char buf[4096];
    for (;;) {
        const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
        if (n > 0) {
            in.append(buf, static_cast<std::size_t>(n));
            continue;
        }
        out.closed = n == 0 || errno == ECONNRESET;
        break;
    }
    ::close(fd);

    // Answers one after another, each framed by its Content-Length.
    std::size_t at = 0;
    for (;;) {
        const auto end = in.find("\r\n\r\n", at);
        if (end == std::string::npos || in.compare(at, 9, "HTTP/1.1 ") != 0)
            break;
        RawExchange::Answer a;
        a.status = std::atoi(in.c_str() + at + 9);
        const auto firstLine = in.find("\r\n", at);
        a.headers = in.substr(firstLine + 2, end + 2 - (firstLine + 2));
        std::size_t length = 0;
        const auto cl = a.headers.find("Content-Length: ");
        if (cl != std::string::npos)
            length = std::strtoul(a.headers.c_str() + cl + 16, nullptr, 10);
        if (end + 4 + length > in.size())
            break;
        a.body = in.substr(end + 4, length);
        at = end + 4 + length;
        out.answers.push_back(std::move(a));
    }
    out.unparsed = in.substr(at);
    return out;
}

}
