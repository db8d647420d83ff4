#include "core/settings/SettingsStore.h"

#include <utility>

#include <QStringDecoder>
#include <qt6keychain/keychain.h>

namespace {

constexpr const char* kProductService = "morvane.ledgerlint";

// Without the insecure fallback a missing protected store fails instead of writing plain text
// somewhere else.
void configure(QKeychain::Job& job, const QString& key) {
    job.setKey(key);
    job.setInsecureFallback(false);
    job.setAutoDelete(false);
}

// A value that is not valid UTF-8 was not written by this store: it reads as absent.
std::optional<QString> decodedValue(const QByteArray& bytes) {
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError()) return std::nullopt;
    return text;
}

}  // namespace

SettingsStore::SettingsStore(QObject* parent)
    : SettingsStore(QString::fromLatin1(kProductService), parent) {}

SettingsStore::SettingsStore(QString service, QObject* parent)
    : QObject(parent), service_(std::move(service)) {}

void SettingsStore::read(const QString& key, ReadDone done) {
    auto* job = new QKeychain::ReadPasswordJob(service_, this);
    configure(*job, key);
    enqueue(job, [done = std::move(done)](QKeychain::Job& finished) {
        if (finished.error() != QKeychain::NoError) {
            done(std::nullopt);
            return;
        }
        done(decodedValue(static_cast<QKeychain::ReadPasswordJob&>(finished).binaryData()));
    });
}

void SettingsStore::write(const QString& key, const QString& value, WriteDone done) {
    auto* job = new QKeychain::WritePasswordJob(service_, this);
    configure(*job, key);
    job->setTextData(value);
    enqueue(job, [done = std::move(done)](QKeychain::Job& finished) {
        if (!done) return;
        if (finished.error() != QKeychain::NoError) {
            done(finished.errorString());
            return;
        }
        done(std::nullopt);
    });
}

void SettingsStore::enqueue(QKeychain::Job* job, std::function<void(QKeychain::Job&)> finished) {
    queue_.push_back({job, std::move(finished)});
    if (!running_) startNext();
}

void SettingsStore::startNext() {
    if (queue_.empty()) {
        running_ = false;
        return;
    }
    running_ = true;
    Operation operation = std::move(queue_.front());
    queue_.pop_front();
    connect(operation.job, &QKeychain::Job::finished, this,
            [this, finished = std::move(operation.finished)](QKeychain::Job* job) {
                job->deleteLater();
                finished(*job);
                startNext();
            });
    operation.job->start();
}
