// A tiny HTTP/1.1 server on 127.0.0.1 for the update check: one canned reply per path, an
// optional delay before the reply or before its body, an endless chunked body, and a count of
// requests per path.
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
    // A chunked body repeating `body` as fast as the network takes it, until the client goes or
    // kMaxEndlessBytes are sent; the delays do not apply.
    bool endless = false;
};

class LoopbackHttpServer : public QObject {
public:
    static constexpr qint64 kMaxEndlessBytes = 512 * 1024 * 1024;

    LoopbackHttpServer();

    // "http://127.0.0.1:<port>/downloads/"
    QUrl downloadBase() const;
    void setReply(const QByteArray& path, CannedReply reply) { replies_[path] = std::move(reply); }
    int requestCount(const QByteArray& path) const;
    // What endless replies have sent so far, head and chunk framing included.
    qint64 endlessBytesSent() const { return endlessBytesSent_; }

private:
    void serve(QTcpSocket* socket);
    void answer(QTcpSocket* socket, const QByteArray& path);
    void sendEndlessly(QTcpSocket* socket, const QByteArray& head, const QByteArray& chunk);

    QTcpServer server_;
    std::map<QByteArray, CannedReply> replies_;
    std::map<QByteArray, int> requestCounts_;
    qint64 endlessBytesQueued_ = 0;
    qint64 endlessBytesSent_ = 0;
};
