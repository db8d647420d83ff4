// A tiny HTTP/1.1 server on 127.0.0.1 for the update check: one canned reply per path, an
// optional delay before the reply or before its body, and a count of requests per path.
#pragma once

#include <chrono>
#include <map>

#include <QByteArray>
#include <QTcpServer>
#include <QUrl>

class QTcpSocket;

struct CannedReply {
    int status = 200;
    QByteArray contentType;  // sent as Content-Type when not empty
    QByteArray body;
    std::chrono::milliseconds delay{0};      // before anything is sent
    std::chrono::milliseconds bodyDelay{0};  // between the head and the body
};

class LoopbackHttpServer : public QObject {
public:
    LoopbackHttpServer();

    // "http://127.0.0.1:<port>/downloads/"
    QUrl downloadBase() const;
    void setReply(const QByteArray& path, CannedReply reply) { replies_[path] = std::move(reply); }
    int requestCount(const QByteArray& path) const;

private:
    void serve(QTcpSocket* socket);
    void answer(QTcpSocket* socket, const QByteArray& path);

    QTcpServer server_;
    std::map<QByteArray, CannedReply> replies_;
    std::map<QByteArray, int> requestCounts_;
};
