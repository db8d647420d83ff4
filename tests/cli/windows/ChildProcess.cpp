// The child gets its arguments as one wide command line, quoted as CommandLineToArgvW splits it, so
// that any file name reaches it intact.
#include "cli/ChildProcess.h"

#include <windows.h>

namespace {

// The first call only measures, the second fills the buffer. The length is passed explicitly, so
// no terminator is counted; empty text gives size 0 and an empty result.
std::wstring wide(const std::string& utf8) {
    const int size = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring text(static_cast<std::size_t>(size), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), text.data(), size);
    return text;
}

// One argument in quotes: backslashes before a quote are doubled, quotes escaped.
std::wstring quoted(const std::wstring& argument) {
    std::wstring out = L"\"";
    std::size_t backslashes = 0;
    for (const wchar_t unit : argument) {
        if (unit == L'\\') {
            ++backslashes;
            continue;
        }
        // A run of n backslashes before a quote becomes 2n + 1, so one turns into three;
        // elsewhere, as in C:\x, backslashes stay as they are.
        out.append(unit == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
        backslashes = 0;
        out += unit;
    }
    // Trailing backslashes are doubled too, or the last one would escape the closing quote.
    out.append(backslashes * 2, L'\\');
    return out + L"\"";
}

// TRUE in the attributes lets the child inherit the handle. CREATE_ALWAYS empties a file left by
// an earlier run. The caller closes the handle.
HANDLE inheritableOutput(const std::filesystem::path& path) {
    SECURITY_ATTRIBUTES attributes{sizeof attributes, nullptr, TRUE};
    return CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &attributes, CREATE_ALWAYS,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
}

}  // namespace

// Blocks until the child ends, without a time limit, and returns its exit status, or -1 if an
// output file can't be opened or the process can't start.
int runChildProcess(const std::filesystem::path& program, const std::vector<std::string>& args,
                    const std::filesystem::path& outPath, const std::filesystem::path& errPath) {
    std::wstring commandLine = quoted(program.wstring());
    for (const std::string& arg : args) commandLine += L" " + quoted(wide(arg));
    const HANDLE out = inheritableOutput(outPath);
    const HANDLE err = inheritableOutput(errPath);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = out;
    startup.hStdError = err;
    PROCESS_INFORMATION process{};
    int exitCode = -1;
    // CreateProcessW may write into the command line, so it gets the string's own buffer.
    if (out != INVALID_HANDLE_VALUE && err != INVALID_HANDLE_VALUE &&
        CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                       &process)) {
        WaitForSingleObject(process.hProcess, INFINITE);
        DWORD code = 0;
        if (GetExitCodeProcess(process.hProcess, &code)) exitCode = static_cast<int>(code);
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
    }
    if (out != INVALID_HANDLE_VALUE) CloseHandle(out);
    if (err != INVALID_HANDLE_VALUE) CloseHandle(err);
    return exitCode;
}

unsigned long currentProcessId() { return GetCurrentProcessId(); }
