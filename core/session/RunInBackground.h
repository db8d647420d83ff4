// Runs one task on a worker thread and completes on the context object's (UI) thread with the
// task's value or with the task's own exception. The exception is caught inside the task and
// carried as std::exception_ptr: Qt Concurrent would wrap a type not derived from QException in
// QUnhandledException and hide it, and callers tell ImportError from the rest by its type.
// Tasks always run on a real worker, also under QTest, so tests exercise the threading.
#pragma once

#include <exception>
#include <optional>
#include <type_traits>
#include <utility>

#include <QFutureWatcher>
#include <QObject>
#include <QtConcurrent/QtConcurrentRun>

// What a task produced: its value, or the exception it raised.
template <typename T>
class BackgroundOutcome {
public:
    static BackgroundOutcome success(T value) {
        BackgroundOutcome outcome;
        outcome.value_.emplace(std::move(value));
        return outcome;
    }
    static BackgroundOutcome failure(std::exception_ptr failure) {
        BackgroundOutcome outcome;
        outcome.failure_ = std::move(failure);
        return outcome;
    }

    // The task's value; rethrows the very exception object the task raised.
    T take() {
        if (failure_) std::rethrow_exception(failure_);
        return std::move(*value_);
    }

private:
    std::optional<T> value_;
    std::exception_ptr failure_;
};

// `task` runs on a pool thread with what it captured (copies, never shared UI state).
// `done(BackgroundOutcome<T>)` runs on `context`'s thread, and never once `context` (not null)
// is deleted.
template <typename Task, typename Done>
void runInBackground(QObject* context, Task task, Done done) {
    using Value = std::invoke_result_t<Task&>;
    using Outcome = BackgroundOutcome<Value>;

    auto* watcher = new QFutureWatcher<Outcome>(context);
    QObject::connect(watcher, &QFutureWatcherBase::finished, context,
                     [watcher, done = std::move(done)]() mutable {
                         watcher->deleteLater();
                         done(watcher->future().takeResult());
                     });
    watcher->setFuture(QtConcurrent::run([task = std::move(task)]() mutable {
        try {
            return Outcome::success(task());
        } catch (...) {
            return Outcome::failure(std::current_exception());
        }
    }));
}
