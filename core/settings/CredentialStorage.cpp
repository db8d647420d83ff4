// The protected storage on Windows: generic credentials of the current user in the Credential
// Manager, which encrypts them for that user and keeps them across restarts. One credential per
// key, named "<service>/<key>", holding the value's bytes.
#include "core/settings/ProtectedStorage.h"

#include <utility>

#include <QMetaObject>
#include <QObject>

#include <windows.h>
#include <wincred.h>

namespace {

std::wstring targetName(const QString& service, const QString& key) {
    return (service + QLatin1Char('/') + key).toStdWString();
}

QString systemFailure(DWORD error) { return qt_error_string(static_cast<int>(error)); }

// Completion comes later on the context's thread, as it does for the other platforms' storage.
template <typename Done, typename Value>
void completeLater(QObject* context, Done done, Value value) {
    QMetaObject::invokeMethod(
        context, [done = std::move(done), value = std::move(value)]() mutable { done(std::move(value)); },
        Qt::QueuedConnection);
}

std::optional<QByteArray> readCredential(const std::wstring& target) {
    PCREDENTIALW credential = nullptr;
    if (!CredReadW(target.c_str(), CRED_TYPE_GENERIC, 0, &credential)) return std::nullopt;
    QByteArray bytes(reinterpret_cast<const char*>(credential->CredentialBlob),
                     static_cast<qsizetype>(credential->CredentialBlobSize));
    CredFree(credential);
    return bytes;
}

std::optional<QString> writeCredential(const std::wstring& target, const QString& key, const QByteArray& bytes) {
    std::wstring userName = key.toStdWString();
    CREDENTIALW credential{};
    credential.Type = CRED_TYPE_GENERIC;
    credential.TargetName = const_cast<wchar_t*>(target.c_str());
    credential.UserName = userName.data();
    credential.CredentialBlobSize = static_cast<DWORD>(bytes.size());
    credential.CredentialBlob = reinterpret_cast<LPBYTE>(const_cast<char*>(bytes.data()));
    credential.Persist = CRED_PERSIST_LOCAL_MACHINE;
    if (!CredWriteW(&credential, 0)) return systemFailure(GetLastError());
    return std::nullopt;
}

}  // namespace

void readProtected(QObject* context, const QString& service, const QString& key, ProtectedReadDone done) {
    completeLater(context, std::move(done), readCredential(targetName(service, key)));
}

void writeProtected(QObject* context, const QString& service, const QString& key, const QByteArray& bytes,
                    ProtectedWriteDone done) {
    completeLater(context, std::move(done), writeCredential(targetName(service, key), key, bytes));
}
