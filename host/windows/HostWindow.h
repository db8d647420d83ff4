// The program's window on Windows: titled "Ledgerlint", its frame at the logical rectangle scaled
// to the monitor it opens on, its title bar following the user's light or dark apps (read again
// when Windows says the colours changed), the fonts re-read when the system's fonts change, and
// visible only once its first frame is painted, so the user never sees an empty window.
#pragma once

#include <QAbstractNativeEventFilter>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <windows.h>

#include "host/windows/TitleBarTheme.h"

inline constexpr wchar_t kWindowTitle[] = L"Ledgerlint";
// The icon group of the program's file, for its window class.
inline constexpr int kProgramIcon = 101;

// Qt's Windows platform with a dark palette while apps use the dark theme, and a light one after
// Windows says they no longer do (Qt 6.4 offers that only when asked): the program's theme follows
// the palette as it does elsewhere. Called before the application starts; a platform named in
// QT_QPA_PLATFORM or by -platform is kept.
void chooseWindowsPlatform();

// The effective DPI of the monitor nearest to a point, 96 when it cannot be read.
unsigned monitorDpiAt(POINT point);

class HostWindow : public QObject, public QAbstractNativeEventFilter {
public:
    explicit HostWindow(SetWindowAttribute setAttribute = nullptr);
    ~HostWindow() override;

    // Places and shows `window`; it stays transparent until its first frame is painted.
    void show(QWidget& window);
    bool isRevealed() const { return revealed_; }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void reveal();

    SetWindowAttribute setAttribute_;
    QPointer<QWidget> window_;
    HWND handle_ = nullptr;
    bool revealed_ = false;
};
