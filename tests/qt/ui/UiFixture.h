// What the screens' tests share: waits on the session's own notification, files written for
// the file dialog to answer with, and finding children by object name.
#pragma once

#include <string>

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include "core/session/ToolSession.h"

namespace ui_test {

constexpr int kWaitMs = 10000;

// Waits until the session has no load or run in progress.
inline bool settle(ToolSession& session) {
    QSignalSpy changed(&session, &ToolSession::changed);
    while (session.busy()) {
        if (!changed.wait(kWaitMs)) return false;
    }
    return true;
}

// Writes `bytes` to `name` in `folder` and returns its path.
inline QString writeFile(const QTemporaryDir& folder, const QString& name, const QByteArray& bytes) {
    const QString path = folder.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) return {};
    return path;
}

// A file of exactly `size` bytes (zeros, without writing them).
inline QString writeFileOfSize(const QTemporaryDir& folder, const QString& name, qint64 size) {
    const QString path = folder.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || !file.resize(size)) return {};
    return path;
}

inline QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

template <typename T>
T* child(const QWidget* root, const char* objectName) {
    return root->findChild<T*>(QString::fromLatin1(objectName));
}

// Visible children of one type and name, in creation order.
template <typename T>
QList<T*> visibleChildren(const QWidget* root, const char* objectName) {
    QList<T*> shown;
    for (T* widget : root->findChildren<T*>(QString::fromLatin1(objectName))) {
        if (widget->isVisibleTo(root->window())) shown << widget;
    }
    return shown;
}

}  // namespace ui_test
