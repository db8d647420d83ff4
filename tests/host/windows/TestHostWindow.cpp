// The program's window on Qt's Windows platform, inside a virtual display: placed and titled as
// the host places it, transparent until its first frame is painted, following the system's
// messages, and the program's theme following the apps' theme. The title-bar attribute is
// recorded instead of set (Wine draws no dark title bar).
#include <optional>
#include <vector>

#include <QApplication>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>

#include "core/ui/look/ThemeController.h"
#include "host/windows/HostWindow.h"
#include "host/windows/WindowGeometry.h"

namespace {

constexpr wchar_t kPersonalizeKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize";
constexpr wchar_t kLightThemeValue[] = L"AppsUseLightTheme";

std::vector<std::pair<DWORD, BOOL>> attributeCalls;

HRESULT WINAPI recordAttribute(HWND, DWORD attribute, LPCVOID value, DWORD) {
    attributeCalls.emplace_back(attribute, *static_cast<const BOOL*>(value));
    return S_OK;
}

void setLightTheme(DWORD value) {
    RegSetKeyValueW(HKEY_CURRENT_USER, kPersonalizeKey, kLightThemeValue, REG_DWORD, &value, sizeof(value));
}

// Notes whether the window was still transparent when it painted its first frame.
class PaintedWidget : public QWidget {
public:
    explicit PaintedWidget(const HostWindow& host) : host_(host) {}
    std::optional<bool> revealedAtFirstPaint;

protected:
    void paintEvent(QPaintEvent*) override {
        if (!revealedAtFirstPaint) revealedAtFirstPaint = host_.isRevealed();
    }

private:
    const HostWindow& host_;
};

HWND handleOf(QWidget& widget) { return reinterpret_cast<HWND>(widget.winId()); }

RECT frameOf(HWND window) {
    RECT frame{};
    GetWindowRect(window, &frame);
    return frame;
}

}  // namespace

class TestHostWindow : public QObject {
    Q_OBJECT

private slots:
    void init() { attributeCalls.clear(); }
    void cleanup() { RegDeleteKeyValueW(HKEY_CURRENT_USER, kPersonalizeKey, kLightThemeValue); }

    void showsTheTitledFrameAtTheScaledRectangleOnlyAfterItsFirstFrame() {
        HostWindow host(recordAttribute);
        PaintedWidget window(host);
        host.show(window);
        const HWND handle = handleOf(window);
        BYTE alpha = 255;
        DWORD flags = 0;
        QVERIFY(GetWindowLongPtrW(handle, GWL_EXSTYLE) & WS_EX_LAYERED);
        QVERIFY(GetLayeredWindowAttributes(handle, nullptr, &alpha, &flags));
        QCOMPARE(alpha, BYTE(0));
        QVERIFY(!host.isRevealed());

        QTRY_VERIFY(host.isRevealed());
        QCOMPARE(window.revealedAtFirstPaint, std::optional<bool>(false));
        QVERIFY(!(GetWindowLongPtrW(handle, GWL_EXSTYLE) & WS_EX_LAYERED));
        QVERIFY(IsWindowVisible(handle));

        wchar_t title[32] = {};
        GetWindowTextW(handle, title, 32);
        QCOMPARE(QString::fromWCharArray(title), QStringLiteral("Ledgerlint"));
        const WindowRect expected = scaledToDpi(kLogicalWindowRect, monitorDpiAt({10, 10}));
        const RECT frame = frameOf(handle);
        QCOMPARE(frame.left, expected.x);
        QCOMPARE(frame.top, expected.y);
        QCOMPARE(frame.right - frame.left, expected.width);
        QCOMPARE(frame.bottom - frame.top, expected.height);
    }

    // This test program carries the program's icon as resource 101, as ledgerlint_win.exe does.
    void theWindowClassWearsTheProgramsIcon() {
        HostWindow host(recordAttribute);
        QWidget window;
        host.show(window);
        const HANDLE icon = LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(kProgramIcon), IMAGE_ICON, 0, 0,
                                       LR_DEFAULTSIZE | LR_SHARED);
        QVERIFY(icon);
        QCOMPARE(GetClassLongPtrW(handleOf(window), GCLP_HICON), reinterpret_cast<LONG_PTR>(icon));
    }

    void takesTheRectangleSuggestedOnAMoveToAnotherScale() {
        HostWindow host(recordAttribute);
        QWidget window;
        host.show(window);
        QTRY_VERIFY(host.isRevealed());
        RECT suggested{100, 120, 1100, 720};
        SendMessageW(handleOf(window), WM_DPICHANGED, MAKEWPARAM(96, 96), reinterpret_cast<LPARAM>(&suggested));
        const RECT frame = frameOf(handleOf(window));
        QCOMPARE(frame.left, suggested.left);
        QCOMPARE(frame.top, suggested.top);
        QCOMPARE(frame.right, suggested.right);
        QCOMPARE(frame.bottom, suggested.bottom);
    }

    void titleBarFollowsTheAppsThemeWhenWindowsSaysItChanged() {
        setLightTheme(0);
        HostWindow host(recordAttribute);
        QWidget window;
        host.show(window);
        QCOMPARE(attributeCalls.size(), std::size_t(1));
        QCOMPARE(attributeCalls.back(), std::make_pair(DWORD(20), BOOL(TRUE)));

        setLightTheme(1);
        QCOMPARE(SendMessageW(handleOf(window), WM_DWMCOLORIZATIONCOLORCHANGED, 0, 0), LRESULT(0));
        QCOMPARE(attributeCalls.size(), std::size_t(2));
        QCOMPARE(attributeCalls.back(), std::make_pair(DWORD(20), BOOL(FALSE)));

        // Unreadable: the title bar is left as it is.
        RegDeleteKeyValueW(HKEY_CURRENT_USER, kPersonalizeKey, kLightThemeValue);
        SendMessageW(handleOf(window), WM_DWMCOLORIZATIONCOLORCHANGED, 0, 0);
        QCOMPARE(attributeCalls.size(), std::size_t(2));
    }

    void theProgramsThemeIsDarkFromTheStartAndFollowsAChange() {
        ThemeController theme;
        theme.followSystem();
        QVERIFY(theme.isDark());

        setLightTheme(1);
        HostWindow host(recordAttribute);
        QWidget window;
        host.show(window);
        SendMessageW(handleOf(window), WM_SETTINGCHANGE, 0, reinterpret_cast<LPARAM>(L"ImmersiveColorSet"));
        QTRY_VERIFY(!theme.isDark());
    }

    void readsTheFontsAgainWhenTheSystemsFontsChange() {
        HostWindow host(recordAttribute);
        QWidget window;
        host.show(window);
        QSignalSpy fontsChanged(qGuiApp, &QGuiApplication::fontDatabaseChanged);
        SendMessageW(handleOf(window), WM_FONTCHANGE, 0, 0);
        QCOMPARE(fontsChanged.size(), 1);
    }
};

// Apps use the dark theme when the program starts.
int main(int argc, char** argv) {
    setLightTheme(0);
    chooseWindowsPlatform();
    QApplication application(argc, argv);
    TestHostWindow test;
    return QTest::qExec(&test, argc, argv);
}
#include "TestHostWindow.moc"
