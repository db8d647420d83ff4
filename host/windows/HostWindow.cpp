#include "host/windows/HostWindow.h"

#include <QCoreApplication>
#include <QEvent>
#include <QtGui/private/qfontdatabase_p.h>

#include <dwmapi.h>
#include <shellscalingapi.h>

#include "host/windows/WindowGeometry.h"

void chooseWindowsPlatform() {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "windows:darkmode=2");
}

unsigned monitorDpiAt(POINT point) {
    HMONITOR monitor = MonitorFromPoint(point, MONITOR_DEFAULTTONEAREST);
    UINT dpiX = 0;
    UINT dpiY = 0;
    if (FAILED(GetDpiForMonitor(monitor, MDT_EFFECTIVE_DPI, &dpiX, &dpiY)) || dpiX == 0) return kLogicalDpi;
    return dpiX;
}

namespace {

// Qt's window class asks for an icon by another name; the program's own is resource 101.
void useProgramIcon(HWND window) {
    const HINSTANCE program = GetModuleHandleW(nullptr);
    const auto load = [program](int width, int height, UINT flags) {
        return reinterpret_cast<LONG_PTR>(
            LoadImageW(program, MAKEINTRESOURCEW(kProgramIcon), IMAGE_ICON, width, height, flags | LR_SHARED));
    };
    if (const LONG_PTR large = load(0, 0, LR_DEFAULTSIZE)) SetClassLongPtrW(window, GCLP_HICON, large);
    if (const LONG_PTR small = load(GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), 0))
        SetClassLongPtrW(window, GCLP_HICONSM, small);
}

}  // namespace

HostWindow::HostWindow(SetWindowAttribute setAttribute)
    : setAttribute_(setAttribute ? setAttribute : DwmSetWindowAttribute) {}

HostWindow::~HostWindow() {
    if (auto* application = QCoreApplication::instance()) application->removeNativeEventFilter(this);
}

void HostWindow::show(QWidget& window) {
    window_ = &window;
    window.setWindowTitle(QString::fromWCharArray(kWindowTitle));
    // Transparent rather than hidden: Qt paints only what is shown.
    window.setWindowOpacity(0.0);
    window.installEventFilter(this);
    window.show();
    handle_ = reinterpret_cast<HWND>(window.winId());
    // The frame's outer rectangle, truncated as Windows programs scale it; Qt would round.
    const WindowRect rect =
        scaledToDpi(kLogicalWindowRect, monitorDpiAt({kLogicalWindowRect.x, kLogicalWindowRect.y}));
    SetWindowPos(handle_, nullptr, rect.x, rect.y, rect.width, rect.height, SWP_NOZORDER | SWP_NOACTIVATE);
    useProgramIcon(handle_);
    applyTitleBarTheme(handle_, setAttribute_);
    QCoreApplication::instance()->installNativeEventFilter(this);
}

bool HostWindow::eventFilter(QObject* watched, QEvent* event) {
    // Queued: the painted frame reaches the screen when this paint event has been handled.
    if (watched == window_ && event->type() == QEvent::Paint && !revealed_)
        QMetaObject::invokeMethod(this, &HostWindow::reveal, Qt::QueuedConnection);
    return QObject::eventFilter(watched, event);
}

void HostWindow::reveal() {
    if (revealed_ || !window_) return;
    revealed_ = true;
    window_->removeEventFilter(this);
    window_->setWindowOpacity(1.0);
}

bool HostWindow::nativeEventFilter(const QByteArray&, void* message, qintptr* result) {
    const MSG* native = static_cast<const MSG*>(message);
    if (!handle_ || native->hwnd != handle_) return false;
    switch (native->message) {
    case WM_DWMCOLORIZATIONCOLORCHANGED:
        applyTitleBarTheme(handle_, setAttribute_);
        *result = 0;
        return true;
    case WM_FONTCHANGE:
        // Qt keeps the fonts it enumerated at start; a font installed since then is found again.
        QFontDatabasePrivate::instance()->invalidate();
        return false;
    default:
        return false;
    }
}
