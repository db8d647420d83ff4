// The protected storage through QtKeychain: the Secret Service on Linux.
#include "core/settings/ProtectedStorage.h"

#include <utility>

#include <QObject>
#include <qt6keychain/keychain.h>

namespace {

// Without the insecure fallback a missing protected store fails instead of writing plain text
// somewhere else.
void configure(QKeychain::Job& job, const QString& key) {
    job.setKey(key);
    job.setInsecureFallback(false);
    job.setAutoDelete(false);
}

void start(QKeychain::Job* job, QObject* context, std::function<void(QKeychain::Job&)> finished) {
    QObject::connect(job, &QKeychain::Job::finished, context,
                     [finished = std::move(finished)](QKeychain::Job* done) {
                         done->deleteLater();
                         finished(*done);
                     });
    job->start();
}

}  // namespace

void readProtected(QObject* context, const QString& service, const QString& key, ProtectedReadDone done) {
    auto* job = new QKeychain::ReadPasswordJob(service, context);
    configure(*job, key);
    start(job, context, [done = std::move(done)](QKeychain::Job& finished) {
        if (finished.error() != QKeychain::NoError) {
            done(std::nullopt);
            return;
        }
        done(static_cast<QKeychain::ReadPasswordJob&>(finished).binaryData());
    });
}

void writeProtected(QObject* context, const QString& service, const QString& key, const QByteArray& bytes,
                    ProtectedWriteDone done) {
    auto* job = new QKeychain::WritePasswordJob(service, context);
    configure(*job, key);
    job->setBinaryData(bytes);
    start(job, context, [done = std::move(done)](QKeychain::Job& finished) {
        if (finished.error() != QKeychain::NoError) {
            done(finished.errorString());
            return;
        }
        done(std::nullopt);
    });
}
