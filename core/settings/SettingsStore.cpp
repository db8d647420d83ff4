#include "core/settings/SettingsStore.h"

#include <utility>

#include <QMetaObject>
#include <QStringDecoder>

#include "core/settings/ProtectedStorage.h"

namespace {

constexpr const char* kProductService = "morvane.ledgerlint";
constexpr const char* kNothingStored = "This run keeps no settings.";

// A value that is not valid UTF-8 was not written by this store: it reads as absent.
std::optional<QString> decodedValue(const std::optional<QByteArray>& bytes) {
    if (!bytes) return std::nullopt;
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(*bytes);
    if (decoder.hasError()) return std::nullopt;
    return text;
}

}  // namespace

SettingsStore::SettingsStore(QObject* parent) : SettingsStore(QString::fromLatin1(kProductService), parent) {}

SettingsStore::SettingsStore(QString service, QObject* parent) : QObject(parent), service_(std::move(service)) {}

SettingsStore::SettingsStore(NoStorage, QObject* parent) : QObject(parent) {}

void SettingsStore::read(const QString& key, ReadDone done) {
    enqueue([this, key, done = std::move(done)](std::function<void()> finished) {
        const auto complete = [done, finished = std::move(finished)](std::optional<QByteArray> bytes) {
            done(decodedValue(bytes));
            finished();
        };
        if (!service_) {
            QMetaObject::invokeMethod(this, [complete] { complete(std::nullopt); }, Qt::QueuedConnection);
            return;
        }
        readProtected(this, *service_, key, complete);
    });
}

void SettingsStore::write(const QString& key, const QString& value, WriteDone done) {
    enqueue([this, key, bytes = value.toUtf8(), done = std::move(done)](std::function<void()> finished) {
        const auto complete = [done, finished = std::move(finished)](std::optional<QString> failure) {
            if (done) done(std::move(failure));
            finished();
        };
        if (!service_) {
            QMetaObject::invokeMethod(
                this, [complete] { complete(QString::fromLatin1(kNothingStored)); }, Qt::QueuedConnection);
            return;
        }
        writeProtected(this, *service_, key, bytes, complete);
    });
}

void SettingsStore::enqueue(Operation operation) {
    queue_.push_back(std::move(operation));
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
    operation([this] { startNext(); });
}
