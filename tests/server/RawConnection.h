#pragma once

#include "RawHttp.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>

namespace chainly::testing {

// One client connection held open across requests, from a chosen loopback address
// (127.0.0.1 to 127.255.255.254 all reach this machine), for keep-alive and the connection caps.
// Every wait is bounded: a server that neither answers nor closes shows as such.
class RawConnection {
public:
    // receiveBuffer: the socket's receive buffer in bytes, 0 for the system's; a small one makes
    // the server's answers back up while the client does not read.
    explicit RawConnection(int port, const char* from = "127.0.0.1", int receiveBuffer = 0)
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
        if (m_fd < 0)
            return;
        const int one = 1;
        ::setsockopt(m_fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        if (receiveBuffer > 0)
            ::setsockopt(m_fd, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
        sockaddr_in local {};
        local.sin_family = AF_INET;
        ::inet_pton(AF_INET, from, &local.sin_addr);
        sockaddr_in server {};
        server.sin_family = AF_INET;
        server.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        server.sin_port = htons(static_cast<uint16_t>(port));
        if (::bind(m_fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0
            || ::connect(m_fd, reinterpret_cast<sockaddr*>(&server), sizeof server) != 0) {
            ::close(m_fd);
            m_fd = -1;
        }
    }
    ~RawConnection()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    RawConnection(const RawConnection&) = delete;
    RawConnection& operator=(const RawConnection&) = delete;

    bool Connected() const { return m_fd >= 0; }

    // The bytes in pieces of pieceSize, each its own segment, with a pause between them.
    bool Send(const std::string& bytes, std::size_t pieceSize = 0, std::chrono::milliseconds pause = std::chrono::milliseconds(0))
    {
        if (pieceSize == 0)
            pieceSize = bytes.size();
        for (std::size_t at = 0; at < bytes.size(); at += pieceSize) {
            const std::string piece = bytes.substr(at, pieceSize);
            if (::send(m_fd, piece.data(), piece.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(piece.size()))
                return false;
            if (pause.count() > 0 && at + pieceSize < bytes.size())
                std::this_thread::sleep_for(pause);
        }
        return true;
    }

    // The next answer, framed by its Content-Length; none when the server closed or nothing came
    // within the wait.
    std::optional<RawExchange::Answer> ReadAnswer(std::chrono::milliseconds wait = std::chrono::seconds(5))
    {
        const auto until = std::chrono::steady_clock::now() + wait;
        for (;;) {
            const auto end = m_in.find("\r\n\r\n");
            if (end != std::string::npos && m_in.compare(0, 9, "HTTP/1.1 ") == 0) {
                RawExchange::Answer a;
                a.status = std::atoi(m_in.c_str() + 9);
                const auto firstLine = m_in.find("\r\n");
                a.headers = m_in.substr(firstLine + 2, end + 2 - (firstLine + 2));
                std::size_t length = 0;
                const auto cl = a.headers.find("Content-Length: ");
                if (cl != std::string::npos)
                    length = std::strtoul(a.headers.c_str() + cl + 16, nullptr, 10);
                if (end + 4 + length <= m_in.size()) {
                    a.body = m_in.substr(end + 4, length);
                    m_in.erase(0, end + 4 + length);
                    return a;
                }
            }
            if (!Receive(until))
                return std::nullopt;
        }
    }

    // True once the server has closed the connection (end of stream or reset) within the wait;
    // whatever it sent before is kept for ReadAnswer.
    bool ClosedByServer(std::chrono::milliseconds wait)
    {
        const auto until = std::chrono::steady_clock::now() + wait;
        while (!m_closed && Receive(until)) {
        }
        return m_closed;
    }

    const std::string& Unread() const { return m_in; }

private:
    // Reads what arrives before the deadline; false on a close or when nothing came.
    bool Receive(std::chrono::steady_clock::time_point until)
    {
        if (m_closed || m_fd < 0)
            return false;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now()).count();
        pollfd p { m_fd, POLLIN, 0 };
        if (left <= 0 || ::poll(&p, 1, static_cast<int>(left)) <= 0)
            return false;
        char buf[4096];
        const ssize_t n = ::recv(m_fd, buf, sizeof buf, 0);
        if (n <= 0) {
            m_closed = true;
            return false;
        }
        m_in.append(buf, static_cast<std::size_t>(n));
        return true;
    }

    int m_fd { -1 };
    bool m_closed { false };
    std::string m_in;
};

}
