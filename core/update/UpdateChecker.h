// Once per run, asks the maker's download server which version of a product is current; a build
// whose download base is empty has no server and finishes each check at once, sending nothing. The
// check is silent: any failure (time-out, network, a status other than 200, an undecodable
// body, a version that is not newer) finishes with no newer version and shows nothing. Checks
// are remembered per product id for the rest of the run, so a rebuilt top bar sends nothing.
#pragma once

#include <chrono>
#include <map>
#include <optional>

#include <QObject>
#include <QString>
#include <QUrl>

class UpdateChecker : public QObject {
    Q_OBJECT

public:
    enum class CheckState { notStarted, pending, finished };

    // The server, the running version and the time limit; the program uses the build's own.
    struct Setup {
        QUrl downloadBase;   // ends in "/downloads/"; empty: no update check
        QString currentVersion;
        std::chrono::milliseconds timeLimit;
    };
    static Setup buildSetup();

    explicit UpdateChecker(QObject* parent = nullptr);
    explicit UpdateChecker(Setup setup, QObject* parent = nullptr);

    // Starts the check for `productId` unless one was started before; finished() follows.
    void check(const QString& productId);
    CheckState state(const QString& productId) const;
    // The newer version as the server wrote it, trimmed, with any "+" suffix; nothing while the
    // check is pending or when it found no newer version.
    std::optional<QString> latestVersion(const QString& productId) const;
    // The update dialog's message, translated, naming the newer version and the running one.
    QString updateMessage(const QString& productId) const;
    // True when `remoteVersion` is newer than the running version.
    bool isNewer(const QString& remoteVersion) const;

    const QString& currentVersion() const { return setup_.currentVersion; }
    QUrl versionFileUrl(const QString& productId) const;
    QUrl installerUrl(const QString& productId) const;

signals:
    void finished(const QString& productId);

private:
    void finish(const QString& productId, std::optional<QString> version);

    Setup setup_;
    struct Check {
        CheckState state = CheckState::notStarted;
        std::optional<QString> version;
    };
    std::map<QString, Check> checks_;
};
