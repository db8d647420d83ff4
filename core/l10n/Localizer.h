// The interface language: the language table, the start-up choice, switching, and `translate`,
// through which every user-visible English text passes before it is shown. English is the
// source language and the lookup key; a text without a translation shows in English. No failure
// of localization is ever shown: a missing or broken language file leaves the English texts.
#pragma once

#include <functional>
#include <memory>
#include <utility>

#include <QList>
#include <QLocale>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

#include "core/l10n/TranslationLookup.h"

class QTranslator;
class SettingsStore;

// Named arguments of a text: each "{name}" becomes the value (a text unchanged, a number in its
// plain decimal form); a value is never searched for placeholders itself.
using TextArguments = QList<std::pair<QString, QVariant>>;

// The text to show for `english`, on the UI thread. Before Localizer::initialize it only fills
// in the arguments.
// Pass the English text as a string literal where it is fixed: the language-file check collects
// those literals from the sources.
QString translate(const QString& english, const TextArguments& arguments = {});

class Localizer : public QObject {
    Q_OBJECT

public:
    // Where the Localizer reads from; the defaults are the program's, tests point them elsewhere.
    struct Sources {
        QString languageFolder = QStringLiteral(":/assets/l10n");
        QString settingsService;  // empty: the product's own entry in the protected store
        bool keepsSettings = true;  // false: no saved value is read or written
        std::function<QStringList()> systemLanguages = [] { return QLocale::system().uiLanguages(); };
    };

    explicit Localizer(QObject* parent = nullptr);
    explicit Localizer(Sources sources, QObject* parent = nullptr);
    ~Localizer() override;

    // Installs the lookup for `translate`, reads the saved language, chooses and loads the
    // start-up language, then emits ready(). Never fails.
    void initialize();
    // Loads the language (English for a code not in the table) and saves the loaded code;
    // languageSaved() tells when the save attempt has ended.
    void setLanguage(const QString& code);

    bool isInitialized() const { return initialized_; }
    // The current language code; "en" until a language has been loaded.
    const QString& currentLanguage() const { return currentLanguage_; }
    QLocale currentLocale() const;
    // The seventeen languages, in menu order.
    static QList<QLocale> supportedLocales();
    Qt::LayoutDirection layoutDirection() const;
    // The current translation table; translate() reads it.
    const TranslationTable& translations() const { return translations_; }

signals:
    void currentLanguageChanged(const QString& code);
    void ready();
    void languageSaved(bool stored);

private:
    void loadLanguage(const QString& code);
    void applyToApplication(const QString& code, bool rightToLeft);

    Sources sources_;
    bool initialized_ = false;
    QString currentLanguage_ = QStringLiteral("en");
    TranslationTable translations_;
    SettingsStore* store_ = nullptr;
    std::unique_ptr<QTranslator> qtTranslator_;
    std::unique_ptr<QTranslator> ownQtTranslator_;
};
