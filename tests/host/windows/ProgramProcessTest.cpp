// ledgerlint_win.exe as a user meets it: started, its window appears titled, placed and painted,
// and closing it ends the program with 0; when its interface cannot start it says so and ends with 1.
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include <windows.h>

#include <gtest/gtest.h>

namespace {

// How long a program start may take under Wine before the test gives up waiting.
constexpr auto kStartAllowance = std::chrono::seconds(90);

// The built program, or an installed one named by LEDGERLINT_WIN_PROGRAM (the installer's check).
std::filesystem::path programPath() {
    if (const wchar_t* installed = _wgetenv(L"LEDGERLINT_WIN_PROGRAM"); installed && *installed) return installed;
    return std::filesystem::u8path(LEDGERLINT_WIN_PROGRAM);
}

HANDLE inheritableFile(const std::filesystem::path& path) {
    SECURITY_ATTRIBUTES attributes{sizeof attributes, nullptr, TRUE};
    return CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &attributes, CREATE_ALWAYS,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
}

std::string contentsOf(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The program started with its standard error in a file.
class RunningProgram {
public:
    explicit RunningProgram(const std::wstring& arguments)
        : errorPath_(std::filesystem::temp_directory_path() /
                     ("ledgerlint_win_err_" + std::to_string(GetCurrentProcessId()) + ".txt")) {
        std::wstring commandLine = L"\"" + programPath().wstring() + L"\" " + arguments;
        HANDLE error = inheritableFile(errorPath_);
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
        startup.hStdOutput = error;
        startup.hStdError = error;
        started_ = CreateProcessW(programPath().c_str(), commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr,
                                  nullptr, &startup, &process_);
        CloseHandle(error);
    }
    ~RunningProgram() {
        if (!started_) return;
        if (WaitForSingleObject(process_.hProcess, 0) == WAIT_TIMEOUT) TerminateProcess(process_.hProcess, 99);
        CloseHandle(process_.hThread);
        CloseHandle(process_.hProcess);
        std::error_code ignored;
        std::filesystem::remove(errorPath_, ignored);
    }

    bool started() const { return started_; }

    // The exit code once it has ended; -1 if it does not end in time.
    int exitCode() {
        if (WaitForSingleObject(process_.hProcess, static_cast<DWORD>(std::chrono::milliseconds(kStartAllowance).count())) !=
            WAIT_OBJECT_0)
            return -1;
        DWORD code = 0;
        GetExitCodeProcess(process_.hProcess, &code);
        return static_cast<int>(code);
    }
    std::string errorOutput() const { return contentsOf(errorPath_); }

    // Its top-level window once it is visible and no longer transparent; null if none comes.
    HWND paintedWindow() const {
        return awaitWindow([](HWND window) { return !(GetWindowLongPtrW(window, GWL_EXSTYLE) & WS_EX_LAYERED); });
    }
    // Its first visible top-level window; null if none comes.
    HWND visibleWindow() const {
        return awaitWindow([](HWND) { return true; });
    }

private:
    template <typename Wanted>
    HWND awaitWindow(Wanted wanted) const {
        const auto deadline = std::chrono::steady_clock::now() + kStartAllowance;
        while (std::chrono::steady_clock::now() < deadline) {
            if (HWND window = findVisibleWindow(); window && wanted(window)) return window;
            if (WaitForSingleObject(process_.hProcess, 0) == WAIT_OBJECT_0) return nullptr;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return nullptr;
    }

    HWND findVisibleWindow() const {
        struct Search {
            DWORD processId;
            HWND found;
        } search{process_.dwProcessId, nullptr};
        EnumWindows(
            [](HWND window, LPARAM parameter) -> BOOL {
                auto* wanted = reinterpret_cast<Search*>(parameter);
                DWORD owner = 0;
                GetWindowThreadProcessId(window, &owner);
                if (owner != wanted->processId || !IsWindowVisible(window) || GetWindow(window, GW_OWNER)) return TRUE;
                wanted->found = window;
                return FALSE;
            },
            reinterpret_cast<LPARAM>(&search));
        return search.found;
    }

    std::filesystem::path errorPath_;
    PROCESS_INFORMATION process_{};
    bool started_ = false;
};

// Whether the window or one of its controls shows `text`.
bool holdsText(HWND window, const std::wstring& text) {
    struct Search {
        const std::wstring& text;
        bool found;
    } search{text, false};
    const auto look = [](HWND control, LPARAM parameter) -> BOOL {
        auto* wanted = reinterpret_cast<Search*>(parameter);
        wchar_t shown[1024] = {};
        GetWindowTextW(control, shown, 1024);
        wanted->found = wanted->found || std::wstring(shown).find(wanted->text) != std::wstring::npos;
        return !wanted->found;
    };
    look(window, reinterpret_cast<LPARAM>(&search));
    EnumChildWindows(window, look, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

}  // namespace

TEST(Program, OpensItsWindowAndEndsWithZeroWhenItIsClosed) {
    RunningProgram program(L"");
    ASSERT_TRUE(program.started());
    HWND window = program.paintedWindow();
    ASSERT_NE(window, nullptr) << program.errorOutput();

    wchar_t title[64] = {};
    GetWindowTextW(window, title, 64);
    EXPECT_STREQ(title, L"Ledgerlint");
    // This display has 96 dots per inch: the logical rectangle as it is.
    RECT frame{};
    GetWindowRect(window, &frame);
    EXPECT_EQ(frame.left, 10);
    EXPECT_EQ(frame.top, 10);
    EXPECT_EQ(frame.right - frame.left, 1280);
    EXPECT_EQ(frame.bottom - frame.top, 720);

    PostMessageW(window, WM_CLOSE, 0, 0);
    EXPECT_EQ(program.exitCode(), 0) << program.errorOutput();
}

// Qt explains the failure in a message box before it ends; the program then adds its sentence.
TEST(Program, SaysWhenItsInterfaceCannotStartAndEndsWithOne) {
    RunningProgram program(L"-platform nowhere");
    ASSERT_TRUE(program.started());
    HWND box = program.visibleWindow();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(holdsText(box, L"failed to start"));
    PostMessageW(box, WM_COMMAND, IDOK, 0);
    EXPECT_EQ(program.exitCode(), 1);
    EXPECT_NE(program.errorOutput().find("Failed to create view controller."), std::string::npos)
        << program.errorOutput();
}
