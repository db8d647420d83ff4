// The signed-in user's protected key/value storage, one operation at a time: the Windows
// Credential Manager on Windows, the Secret Service (through QtKeychain) elsewhere. Each call
// returns at once; `done` runs later on `context`'s thread, and not at all once `context` is gone.
#pragma once

#include <functional>
#include <optional>

#include <QByteArray>
#include <QString>

class QObject;

// The stored bytes, or nothing when the key is not stored or the storage fails in any way.
using ProtectedReadDone = std::function<void(std::optional<QByteArray> bytes)>;
// Nothing when stored, or the storage's own description of the failure.
using ProtectedWriteDone = std::function<void(std::optional<QString> failure)>;

// `service` names this product's entries; `key` one value among them.
void readProtected(QObject* context, const QString& service, const QString& key, ProtectedReadDone done);
void writeProtected(QObject* context, const QString& service, const QString& key, const QByteArray& bytes,
                    ProtectedWriteDone done);
