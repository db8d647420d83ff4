#include "core/update/UpdateChecker.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QStringDecoder>
#include <QTimer>

#include "BuildSettings.h"
#include "core/l10n/Localizer.h"
#include "core/update/VersionCompare.h"

namespace {

// The whole request, from sending to the last byte of the reply.
constexpr std::chrono::milliseconds kTimeLimit = std::chrono::seconds(6);
// A version text is a few bytes; a longer reply is not one and is not read further.
constexpr qint64 kMaxReplyBytes = 64 * 1024;
constexpr int kHttpOk = 200;

// The charset parameter of a Content-Type value, lower-cased; empty when none is named.
QString charsetOf(const QString& contentType) {
    const auto parameters = QStringView(contentType).split(u';');
    for (const auto parameter : parameters) {
        const auto trimmed = parameter.trimmed();
        if (!trimmed.startsWith(u"charset=", Qt::CaseInsensitive)) continue;
        QString name = trimmed.mid(8).trimmed().toString().toLower();
        if (name.size() >= 2 && name.startsWith(u'"') && name.endsWith(u'"')) name = name.mid(1, name.size() - 2);
        return name;
    }
    return {};
}

// UTF-8, Latin-1 (also when no charset is named) or ASCII; any other charset, and bytes that
// are not valid in the named one, make the body undecodable.
std::optional<QString> decodeBody(const QByteArray& body, const QString& charset) {
    if (charset.isEmpty() || charset == u"iso-8859-1" || charset == u"latin1" || charset == u"latin-1" ||
        charset == u"iso_8859-1") {
        return QString::fromLatin1(body);
    }
    if (charset == u"us-ascii" || charset == u"ascii") {
        for (const char byte : body) {
            if (static_cast<unsigned char>(byte) > 0x7F) return std::nullopt;
        }
        return QString::fromLatin1(body);
    }
    if (charset == u"utf-8" || charset == u"utf8") {
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        QString text = decoder.decode(body);
        if (decoder.hasError()) return std::nullopt;
        return text;
    }
    return std::nullopt;
}

}  // namespace

UpdateChecker::Setup UpdateChecker::buildSetup() {
    return {QUrl(QString::fromUtf8(build::kDownloadBase)), QString::fromUtf8(build::kVersion), kTimeLimit};
}

UpdateChecker::UpdateChecker(QObject* parent) : UpdateChecker(buildSetup(), parent) {}

UpdateChecker::UpdateChecker(Setup setup, QObject* parent) : QObject(parent), setup_(std::move(setup)) {}

QUrl UpdateChecker::versionFileUrl(const QString& productId) const {
    return QUrl(setup_.downloadBase.toString() + productId + QStringLiteral(".version"));
}

QUrl UpdateChecker::installerUrl(const QString& productId) const {
    return QUrl(setup_.downloadBase.toString() + productId + QStringLiteral("-setup.exe"));
}

QString UpdateChecker::updateMessage(const QString& productId) const {
    return translate("Version {v} is ready (you have {cur}). Download the new version and install it "
                     "over the current one; your records stay as they are.",
                     {{QStringLiteral("v"), latestVersion(productId).value_or(QString())},
                      {QStringLiteral("cur"), setup_.currentVersion}});
}

bool UpdateChecker::isNewer(const QString& remoteVersion) const {
    return isNewerVersion(remoteVersion.toStdString(), setup_.currentVersion.toStdString());
}

UpdateChecker::CheckState UpdateChecker::state(const QString& productId) const {
    const auto check = checks_.find(productId);
    return check == checks_.end() ? CheckState::notStarted : check->second.state;
}

std::optional<QString> UpdateChecker::latestVersion(const QString& productId) const {
    const auto check = checks_.find(productId);
    return check == checks_.end() ? std::nullopt : check->second.version;
}

void UpdateChecker::check(const QString& productId) {
    Check& check = checks_[productId];
    if (check.state != CheckState::notStarted) return;
    // A build without a download server asks no one.
    if (setup_.downloadBase.isEmpty()) {
        finish(productId, std::nullopt);
        return;
    }
    check.state = CheckState::pending;

    // A fresh client for each request, closed with it. Redirects are not followed: only a
    // direct 200 reply counts.
    auto* network = new QNetworkAccessManager(this);
    QNetworkRequest request(versionFileUrl(productId));
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    QNetworkReply* reply = network->get(request);

    // The reply's buffer holds one byte past the cap and no more is taken from the network until
    // it is read, so a body that never ends (chunked, or longer than announced) stops there.
    reply->setReadBufferSize(kMaxReplyBytes + 1);
    QTimer::singleShot(setup_.timeLimit, reply, &QNetworkReply::abort);
    connect(reply, &QNetworkReply::readyRead, reply, [reply] {
        if (reply->bytesAvailable() > kMaxReplyBytes) reply->abort();
    });
    connect(reply, &QNetworkReply::finished, this, [this, network, reply, productId] {
        network->deleteLater();
        const bool isOk = reply->error() == QNetworkReply::NoError &&
                          reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() == kHttpOk;
        const QByteArray body = isOk ? reply->read(kMaxReplyBytes + 1) : QByteArray();
        if (!isOk || body.size() > kMaxReplyBytes) {
            finish(productId, std::nullopt);
            return;
        }
        const auto text = decodeBody(body, charsetOf(QString::fromLatin1(reply->rawHeader("Content-Type"))));
        if (!text || !isNewer(text->trimmed())) {
            finish(productId, std::nullopt);
            return;
        }
        finish(productId, text->trimmed());
    });
}

void UpdateChecker::finish(const QString& productId, std::optional<QString> version) {
    Check& check = checks_[productId];
    check.state = CheckState::finished;
    check.version = std::move(version);
    emit finished(productId);
}
