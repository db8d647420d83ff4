// The version information, icon and manifest that Explorer, the installer and Windows itself read
// from ledgerlint_win.exe, read back from the built program.
#include <string>
#include <vector>

#include <windows.h>

#include <gtest/gtest.h>

namespace {

std::wstring programPath() {
    const std::string utf8 = LEDGERLINT_WIN_PROGRAM;
    std::wstring path(utf8.size(), L'\0');
    path.resize(static_cast<std::size_t>(
        MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), path.data(), static_cast<int>(path.size()))));
    return path;
}

std::vector<char> versionInfo() {
    const std::wstring path = programPath();
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(path.c_str(), &ignored);
    std::vector<char> data(size);
    if (size == 0 || !GetFileVersionInfoW(path.c_str(), 0, size, data.data())) data.clear();
    return data;
}

std::wstring versionText(std::vector<char>& info, const wchar_t* name) {
    void* value = nullptr;
    UINT length = 0;
    const std::wstring query = std::wstring(L"\\StringFileInfo\\040904e4\\") + name;
    if (!VerQueryValueW(info.data(), query.c_str(), &value, &length) || length == 0) return L"(missing)";
    return static_cast<const wchar_t*>(value);
}

class ProgramFile {
public:
    ProgramFile()
        : module_(LoadLibraryExW(programPath().c_str(), nullptr,
                                 LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE)) {}
    ~ProgramFile() {
        if (module_) FreeLibrary(module_);
    }
    HMODULE module() const { return module_; }

    std::string resource(LPCWSTR name, LPCWSTR type) const {
        HRSRC found = FindResourceW(module_, name, type);
        if (!found) return {};
        HGLOBAL loaded = LoadResource(module_, found);
        return {static_cast<const char*>(LockResource(loaded)), SizeofResource(module_, found)};
    }

private:
    HMODULE module_;
};

}  // namespace

TEST(ProgramResources, VersionInformation) {
    std::vector<char> info = versionInfo();
    ASSERT_FALSE(info.empty());
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueW(info.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
    EXPECT_EQ(fixed->dwFileVersionMS, MAKELONG(0, 1));
    EXPECT_EQ(fixed->dwFileVersionLS, MAKELONG(4, 3));
    EXPECT_EQ(fixed->dwProductVersionMS, MAKELONG(0, 1));
    EXPECT_EQ(fixed->dwProductVersionLS, MAKELONG(4, 3));

    struct Text {
        const wchar_t* name;
        const wchar_t* expected;
    };
    for (const Text& text : {Text{L"FileVersion", L"1.0.3+4"}, Text{L"ProductVersion", L"1.0.3+4"},
                             Text{L"CompanyName", L"morvane"}, Text{L"FileDescription", L"Ledgerlint by morvane"},
                             Text{L"InternalName", L"ledgerlint_win"},
                             Text{L"OriginalFilename", L"ledgerlint_win.exe"}, Text{L"ProductName", L"Ledgerlint"}}) {
        EXPECT_EQ(versionText(info, text.name), text.expected);
    }

    struct Translation {
        WORD language;
        WORD codePage;
    }* translation = nullptr;
    ASSERT_TRUE(VerQueryValueW(info.data(), L"\\VarFileInfo\\Translation", reinterpret_cast<void**>(&translation),
                               &length));
    ASSERT_GE(length, sizeof(Translation));
    EXPECT_EQ(translation->language, 0x0409);
    EXPECT_EQ(translation->codePage, 1252);
}

TEST(ProgramResources, IconGroup101IsTheProgramsIcon) {
    const ProgramFile program;
    ASSERT_NE(program.module(), nullptr);
    const std::string group = program.resource(MAKEINTRESOURCEW(101), RT_GROUP_ICON);
    ASSERT_GE(group.size(), 6u);
    // One entry for each rendered size, 16 to 256 pixels.
    EXPECT_EQ(static_cast<unsigned char>(group[4]), 7);
    HICON icon = static_cast<HICON>(
        LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(101), IMAGE_ICON, 0, 0, LR_DEFAULTSIZE));
    // This test program has no icon of its own: the icon must come from the program's file.
    EXPECT_EQ(icon, nullptr);
    icon = static_cast<HICON>(LoadImageW(program.module(), MAKEINTRESOURCEW(101), IMAGE_ICON, 32, 32, 0));
    EXPECT_NE(icon, nullptr);
    if (icon) DestroyIcon(icon);
}

TEST(ProgramResources, ManifestAsksForNoElevationPerMonitorDpiAndWindows10) {
    const ProgramFile program;
    const std::string manifest = program.resource(MAKEINTRESOURCEW(1), RT_MANIFEST);
    ASSERT_FALSE(manifest.empty());
    EXPECT_NE(manifest.find(R"(level="asInvoker" uiAccess="false")"), std::string::npos);
    EXPECT_NE(manifest.find(">PerMonitorV2</dpiAwareness>"), std::string::npos);
    EXPECT_NE(manifest.find(R"(<supportedOS Id="{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"/>)"), std::string::npos);
}
