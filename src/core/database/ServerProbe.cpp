/*
 * Asks a SQL Server host two questions over plain POSIX sockets. askSqlBrowser asks the Browser
 * service on UDP 1434 for a named instance's TCP port. serverDemandsEncryption sends one pre-login
 * packet and reads whether the server requires encryption. Both use connectedSocket, which
 * resolves and connects within one deadline, and the Socket holder that closes the descriptor.
 * They also use readable, which waits at most a second at a time so the UDP question can be sent
 * again.
 */
#include "core/database/ServerProbe.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QList>

#include <cerrno>

#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace kestrova {

namespace {

class Socket {
public:
    explicit Socket(int fd = -1) : m_fd(fd) {}
    ~Socket()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Socket(const Socket &) = delete;
    Socket &operator=(const Socket &) = delete;
    int fd() const { return m_fd; }

private:
    int m_fd;
};

// A socket of `type` connected to host:port, or -1.  A TCP connection is
// made without blocking and waited for until the deadline.
int connectedSocket(const QString &host, const QString &port, int type, const QDeadlineTimer &deadline)
{
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = type;
    addrinfo *found = nullptr;
    if (getaddrinfo(host.toUtf8().constData(), port.toUtf8().constData(), &hints, &found) != 0 || !found)
        return -1;
    int fd = -1;
    // Addresses are tried in getaddrinfo's order, and the first that connects ends the loop. They
    // all share one deadline, so a later address gets only the time the earlier ones left,
    // possibly none.
    for (addrinfo *a = found; a && fd < 0; a = a->ai_next) {
        fd = ::socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
        if (fd < 0)
            continue;
        if (::connect(fd, a->ai_addr, a->ai_addrlen) == 0)
            break;
        // A non-blocking connect reports EINPROGRESS; once the socket can be written the attempt
        // has finished, and SO_ERROR tells success from failure.
        if (errno == EINPROGRESS) {
            pollfd p{fd, POLLOUT, 0};
            int error = 0;
            socklen_t length = sizeof error;
            if (::poll(&p, 1, int(qMax<qint64>(0, deadline.remainingTime()))) == 1
                && ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0)
                break;
        }
        ::close(fd);
        fd = -1;
    }
    freeaddrinfo(found);
    return fd;
}

// Waits until `fd` can be read or the deadline passes.
bool readable(int fd, const QDeadlineTimer &deadline, int atMostMs)
{
    pollfd p{fd, POLLIN, 0};
    // With 3500 ms left and atMostMs 1000 it waits 1000 ms; with 300 ms left it waits 300; with
    // the deadline expired it polls without waiting.
    const int wait = int(qMin<qint64>(qMax<qint64>(0, deadline.remainingTime()), atMostMs));
    return ::poll(&p, 1, wait) == 1;
}

} // namespace

BrowserAnswer askSqlBrowser(const QString &host, const QString &instance, int timeoutMs)
{
    BrowserAnswer answer;
    const QDeadlineTimer deadline(timeoutMs);
    // Built once for every path that gets no answer; a timeoutMs of 2500 shows as 2.5 seconds.
    const QString notAnswered = QStringLiteral(
        "找不到命名实例“%1\\%2”的端口：服务器 %1 上的 SQL Server Browser 在 %3 秒内没有回答（UDP 端口 1434）。"
        "请确认 SQL Server Browser 服务在运行、防火墙允许 UDP 1434，或在 Svr 中直接写出实例的端口，例如 Svr=%1,1433。")
                                    .arg(host, instance)
                                    .arg(timeoutMs / 1000.0);
    Socket socket(connectedSocket(host, QStringLiteral("1434"), SOCK_DGRAM, deadline));
    if (socket.fd() < 0) {
        answer.problem = notAnswered;
        return answer;
    }
    // CLNT_UCAST_INST: 0x04 and the instance's name, ended by a NUL.
    const QByteArray request = QByteArray(1, '\x04') + instance.toLocal8Bit().left(32) + QByteArray(1, '\0');
    // Room for the largest size a 16-bit length field can declare, plus the 3-byte header.
    QByteArray reply(65535 + 3, '\0');
    // Each pass sends the request again, so a lost datagram costs at most a second of the
    // deadline. The instance name in the request is cut to 32 bytes of the local 8-bit encoding.
    while (!deadline.hasExpired()) {
        if (::send(socket.fd(), request.constData(), size_t(request.size()), 0) < 0 && errno == ECONNREFUSED)
            break; // nobody listens on 1434: no reason to wait
        // The question goes again every second: UDP may lose it.
        if (!readable(socket.fd(), deadline, 1000))
            continue;
        const ssize_t got = ::recv(socket.fd(), reply.data(), size_t(reply.size()), 0);
        if (got < 0 && errno == ECONNREFUSED)
            break;
        // A datagram too short for the header, or of another kind, is ignored, and the loop asks
        // again.
        if (got < 3 || reply.at(0) != '\x05')
            continue;
        answer.answered = true;
        // SVR_RESP: 0x05, a little-endian size, then "ServerName;…;tcp;1433;;".
        const int size = qMin(int(got) - 3, int(uchar(reply.at(1))) | (int(uchar(reply.at(2))) << 8));
        const QStringList fields = QString::fromLocal8Bit(reply.constData() + 3, size).split(QLatin1Char(';'));
        // Fields are read as name/value pairs from the start, and the value after the first "tcp"
        // name is the port: "tcp;1433" gives "1433".
        for (qsizetype i = 0; i + 1 < fields.size(); i += 2) {
            if (fields.at(i).compare(QLatin1String("tcp"), Qt::CaseInsensitive) == 0) {
                answer.tcpPort = fields.at(i + 1).trimmed();
                return answer;
            }
        }
        answer.problem = QStringLiteral("SQL Server Browser 回答了，但命名实例“%1\\%2”没有开放 TCP/IP："
                                        "请在 SQL Server 配置管理器中为这个实例启用 TCP/IP。")
                             .arg(host, instance);
        return answer;
    }
    answer.problem = notAnswered;
    return answer;
}

bool serverDemandsEncryption(const QString &host, int port, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    Socket socket(connectedSocket(host, QString::number(port), SOCK_STREAM, deadline));
    if (socket.fd() < 0)
        return false;
    // PRELOGIN: VERSION (6 bytes) and ENCRYPTION (ENCRYPT_OFF), then the terminator.
    const char payload[] = {0x00, 0x00, 0x0B, 0x00, 0x06, 0x01, 0x00, 0x11, 0x00, 0x01, char(0xFF),
                            0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
    QByteArray packet;
    packet.append(char(0x12)).append(char(0x01));
    // The header is eight bytes. With the 18-byte payload the total is 26, stored big-endian in
    // bytes 2 and 3 as 0x00 0x1A.
    const int length = 8 + int(sizeof payload);
    packet.append(char(length >> 8)).append(char(length & 0xFF));
    packet.append(char(0)).append(char(0)).append(char(1)).append(char(0));
    packet.append(payload, sizeof payload);
    // MSG_NOSIGNAL keeps a peer that has already closed from raising SIGPIPE; a short send counts
    // as no answer.
    if (::send(socket.fd(), packet.constData(), size_t(packet.size()), MSG_NOSIGNAL) != packet.size())
        return false;
    QByteArray reply;
    char buffer[4096];
    while (!deadline.hasExpired()) {
        // Reading stops once eight header bytes are in and the reply holds as many bytes as its
        // header declares. It also stops at end of stream or on an error.
        if (reply.size() >= 8 && reply.size() >= ((uchar(reply.at(2)) << 8) | uchar(reply.at(3))))
            break;
        if (!readable(socket.fd(), deadline, 1000))
            continue;
        const ssize_t got = ::recv(socket.fd(), buffer, sizeof buffer, 0);
        if (got <= 0)
            break;
        reply.append(buffer, int(got));
    }
    if (reply.size() < 8 || uchar(reply.at(0)) != 0x04)
        return false;
    // The options follow the header as 5-byte entries, each starting with a token and a big-endian
    // offset counted from the start of the options; a 0xFF token ends the list.
    const QByteArray options = reply.mid(8, ((uchar(reply.at(2)) << 8) | uchar(reply.at(3))) - 8);
    for (qsizetype at = 0; at + 5 <= options.size() && uchar(options.at(at)) != 0xFF; at += 5) {
        if (options.at(at) != 0x01)
            continue;
        const int offset = (uchar(options.at(at + 1)) << 8) | uchar(options.at(at + 2));
        if (offset >= options.size())
            return false;
        const uchar mode = uchar(options.at(offset));
        return mode == 0x03 || mode == 0x01; // ENCRYPT_REQ, or ENCRYPT_ON where none was offered
    }
    // No entry with token 0x01 before the terminator also means false.
    return false;
}

} // namespace kestrova
