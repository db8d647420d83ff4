#include "support/LoopbackHttpServer.h"

#include <QPointer>
#include <QTcpSocket>
#include <QTimer>

namespace {

constexpr qsizetype kMaxRequestHeadBytes = 16 * 1024;
// What an endless reply keeps queued in its socket: more follows as the network takes it.
constexpr qint64 kEndlessQueueBytes = 256 * 1024;

QByteArray reasonPhrase(int status) {
    switch (status) {
    case 200: return "OK";
    case 301: return "Moved Permanently";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    default: return "Status";
    }
}

}  // namespace

LoopbackHttpServer::LoopbackHttpServer() {
    server_.listen(QHostAddress::LocalHost);
    connect(&server_, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* socket = server_.nextPendingConnection()) serve(socket);
    });
}

QUrl LoopbackHttpServer::downloadBase() const {
    return QUrl(QStringLiteral("http://127.0.0.1:%1/downloads/").arg(server_.serverPort()));
}

int LoopbackHttpServer::requestCount(const QByteArray& path) const {
    const auto count = requestCounts_.find(path);
    return count == requestCounts_.end() ? 0 : count->second;
}

void LoopbackHttpServer::serve(QTcpSocket* socket) {
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QTcpSocket::readyRead, this, [this, socket] {
        const QByteArray head = socket->peek(kMaxRequestHeadBytes);
        if (!head.contains("\r\n\r\n")) return;
        socket->readAll();
        const QByteArray requestLine = head.left(head.indexOf("\r\n"));
        const QByteArray path = requestLine.split(' ').value(1);
        ++requestCounts_[path];
        answer(socket, path);
    });
}

void LoopbackHttpServer::answer(QTcpSocket* socket, const QByteArray& path) {
    const auto found = replies_.find(path);
    const CannedReply reply = found == replies_.end() ? CannedReply{404, "text/plain", "missing"} : found->second;
    QByteArray head = "HTTP/1.1 " + QByteArray::number(reply.status) + ' ' + reasonPhrase(reply.status) + "\r\n";
    if (!reply.contentType.isEmpty()) head += "Content-Type: " + reply.contentType + "\r\n";
    if (reply.endless) {
        head += "Transfer-Encoding: chunked\r\nConnection: close\r\n\r\n";
        sendEndlessly(socket, head, QByteArray::number(reply.body.size(), 16) + "\r\n" + reply.body + "\r\n");
        return;
    }
    head += "Content-Length: " + QByteArray::number(reply.body.size()) + "\r\nConnection: close\r\n\r\n";

    const QPointer<QTcpSocket> guard(socket);
    QTimer::singleShot(reply.delay, this, [guard, head, reply] {
        if (!guard) return;
        guard->write(head);
        QTimer::singleShot(reply.bodyDelay, guard, [guard, body = reply.body] {
            guard->write(body);
            guard->disconnectFromHost();
        });
    });
}

void LoopbackHttpServer::sendEndlessly(QTcpSocket* socket, const QByteArray& head, const QByteArray& chunk) {
    const auto topUp = [this, socket, chunk] {
        while (socket->state() == QAbstractSocket::ConnectedState && socket->bytesToWrite() < kEndlessQueueBytes &&
               endlessBytesQueued_ < kMaxEndlessBytes) {
            socket->write(chunk);
            endlessBytesQueued_ += chunk.size();
        }
    };
    connect(socket, &QTcpSocket::bytesWritten, this, [this, topUp](qint64 written) {
        endlessBytesSent_ += written;
        topUp();
    });
    socket->write(head);
    topUp();
}
