// The few values that survive a restart, in the signed-in user's protected storage (the Windows
// Credential Manager; the Secret Service on Linux). Reads never fail for the caller: any problem
// reads as absent. Writes report their failure. Operations run one at a time in the order issued,
// so a read after a write sees the written value.
#pragma once

#include <deque>
#include <functional>
#include <optional>

#include <QObject>
#include <QString>

class SettingsStore : public QObject {
    Q_OBJECT

public:
    // Completes with the stored text, or with nothing when absent or unreadable.
    using ReadDone = std::function<void(std::optional<QString> value)>;
    // Completes with nothing when stored, or with the storage's own description of the failure.
    using WriteDone = std::function<void(std::optional<QString> failure)>;

    // A store that keeps nothing: every read is absent and every write fails. For runs that must
    // never read or change the user's saved values (the screenshot tour, tests).
    struct NoStorage {};

    // `service` names this product's entries in the storage; tests pass one of their own.
    explicit SettingsStore(QObject* parent = nullptr);
    explicit SettingsStore(QString service, QObject* parent = nullptr);
    explicit SettingsStore(NoStorage, QObject* parent = nullptr);

    // Both return at once and complete later on this object's thread; callbacks do not run once
    // the store is deleted.
    void read(const QString& key, ReadDone done);
    void write(const QString& key, const QString& value, WriteDone done = {});

private:
    // Starts one operation; it calls `finished` once it has completed.
    using Operation = std::function<void(std::function<void()> finished)>;

    void enqueue(Operation operation);
    void startNext();

    std::optional<QString> service_;
    std::deque<Operation> queue_;
    bool running_ = false;
};
