// The title-bar theme against the real registry of the test's own Wine prefix; the attribute
// call is recorded instead of made, since Wine's window manager draws no dark title bar.
#include "host/windows/TitleBarTheme.h"

#include <optional>
#include <vector>

#include <gtest/gtest.h>

namespace {

constexpr wchar_t kPersonalizeKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize";
constexpr wchar_t kLightThemeValue[] = L"AppsUseLightTheme";

struct AttributeCall {
    DWORD attribute;
    BOOL value;
    DWORD size;
};
std::vector<AttributeCall> calls;

HRESULT WINAPI recordAttribute(HWND, DWORD attribute, LPCVOID value, DWORD size) {
    calls.push_back({attribute, *static_cast<const BOOL*>(value), size});
    return S_OK;
}

class TitleBarTheme : public ::testing::Test {
protected:
    void SetUp() override {
        calls.clear();
        DWORD value = 0;
        DWORD size = sizeof(value);
        if (RegGetValueW(HKEY_CURRENT_USER, kPersonalizeKey, kLightThemeValue, RRF_RT_REG_DWORD, nullptr, &value,
                         &size) == ERROR_SUCCESS)
            saved_ = value;
    }
    void TearDown() override {
        if (saved_) {
            setDword(*saved_);
        } else {
            removeValue();
        }
    }

    static void setDword(DWORD value) {
        ASSERT_EQ(RegSetKeyValueW(HKEY_CURRENT_USER, kPersonalizeKey, kLightThemeValue, REG_DWORD, &value,
                                  sizeof(value)),
                  ERROR_SUCCESS);
    }
    static void setText(const wchar_t* text) {
        ASSERT_EQ(RegSetKeyValueW(HKEY_CURRENT_USER, kPersonalizeKey, kLightThemeValue, REG_SZ, text,
                                  static_cast<DWORD>((wcslen(text) + 1) * sizeof(wchar_t))),
                  ERROR_SUCCESS);
    }
    static void removeValue() { RegDeleteKeyValueW(HKEY_CURRENT_USER, kPersonalizeKey, kLightThemeValue); }

    std::optional<DWORD> saved_;
};

}  // namespace

TEST_F(TitleBarTheme, DarkExactlyWhenAppsDoNotUseTheLightTheme) {
    struct Case {
        DWORD appsUseLightTheme;
        BOOL dark;
    };
    for (const Case c : {Case{0, TRUE}, Case{1, FALSE}, Case{2, FALSE}}) {
        SCOPED_TRACE(c.appsUseLightTheme);
        calls.clear();
        setDword(c.appsUseLightTheme);
        applyTitleBarTheme(nullptr, recordAttribute);
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].attribute, 20u);
        EXPECT_EQ(calls[0].value, c.dark);
        EXPECT_EQ(calls[0].size, 4u);
    }
}

TEST_F(TitleBarTheme, AValueThatCannotBeReadChangesNothing) {
    removeValue();
    applyTitleBarTheme(nullptr, recordAttribute);
    setText(L"0");
    applyTitleBarTheme(nullptr, recordAttribute);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(appsUseDarkTheme(), std::nullopt);
}

TEST_F(TitleBarTheme, EachApplyReadsTheValueAgain) {
    setDword(1);
    applyTitleBarTheme(nullptr, recordAttribute);
    setDword(0);
    applyTitleBarTheme(nullptr, recordAttribute);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].value, FALSE);
    EXPECT_EQ(calls[1].value, TRUE);
}
