// runInBackground on real pool threads: value or original exception back on the UI thread, and
// nothing delivered to a context object that was deleted meanwhile.
#include <memory>
#include <stdexcept>
#include <thread>

#include <QSemaphore>
#include <QSignalSpy>
#include <QTest>
#include <QThreadPool>

#include "core/import/ImportError.h"
#include "core/session/RunInBackground.h"

namespace {

// An exception type Qt knows nothing of, carrying an identity of its own.
struct TaggedFailure {
    int tag;
};

}  // namespace

class TestRunInBackground : public QObject {
    Q_OBJECT

private slots:
    void deliversTheValueOnTheUiThreadAfterRunningOnAWorker() {
        QObject context;
        const auto uiThread = std::this_thread::get_id();
        std::thread::id taskThread;
        std::thread::id doneThread;
        std::optional<std::string> delivered;
        runInBackground(
            &context,
            [&taskThread, text = std::string("copied")] {
                taskThread = std::this_thread::get_id();
                return text + " in";
            },
            [&](BackgroundOutcome<std::string> outcome) {
                doneThread = std::this_thread::get_id();
                delivered = outcome.take();
            });
        QTRY_VERIFY(delivered.has_value());
        QCOMPARE(*delivered, std::string("copied in"));
        QVERIFY(taskThread != uiThread);
        QVERIFY(doneThread == uiThread);
    }

    void rethrowsTheTasksOwnExceptionObjectOnTheUiThread() {
        QObject context;
        std::optional<std::string> importMessage;
        runInBackground(
            &context, []() -> int { throw ImportError("The file is empty."); },
            [&](BackgroundOutcome<int> outcome) {
                try {
                    outcome.take();
                } catch (const ImportError& error) {
                    importMessage = error.message();
                }
            });
        std::optional<int> tag;
        runInBackground(
            &context, []() -> int { throw TaggedFailure{42}; },
            [&](BackgroundOutcome<int> outcome) {
                try {
                    outcome.take();
                } catch (const TaggedFailure& failure) {
                    tag = failure.tag;
                }
            });
        QTRY_VERIFY(importMessage.has_value() && tag.has_value());
        QCOMPARE(*importMessage, std::string("The file is empty."));
        QCOMPARE(*tag, 42);
    }

    void neverCompletesOnAContextDeletedWhileTheTaskRan() {
        auto context = std::make_unique<QObject>();
        auto release = std::make_shared<QSemaphore>(0);
        auto finishedTask = std::make_shared<QSemaphore>(0);
        bool completed = false;
        runInBackground(
            context.get(),
            [release, finishedTask] {
                release->acquire();
                finishedTask->release();
                return 1;
            },
            [&](BackgroundOutcome<int>) { completed = true; });
        context.reset();
        release->release();
        finishedTask->acquire();
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::processEvents();
        QVERIFY(!completed);
    }
};

QTEST_GUILESS_MAIN(TestRunInBackground)
#include "TestRunInBackground.moc"
