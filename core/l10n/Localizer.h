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

    // Installs the lookup for `translate`, loads the system's language and emits ready() before
    // it returns: the first screen never waits for the settings store, which can take the bus's
    // time-out to answer. The saved language follows when the store answers within
    // kSavedLanguageWaitMs and the user has not chosen one meanwhile; startupSettled() tells when
    // that is decided. Never fails.
    void initialize();
    // Loads the language (English for a code not in the table) and saves the loaded code;
    // languageSaved() tells when the save attempt has ended. After a save failed (a refused or
    // missing keyring, which may have asked the user for a password), this run saves no more and
    // reports each later attempt as failed at once.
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
    void startupSettled();
    void languageSaved(bool stored);

private:
    void loadLanguage(const QString& code);
    void settleStartup();
    void save();
    void applyToApplication(const QString& code, bool rightToLeft);

    Sources sources_;
    bool initialized_ = false;
    QString currentLanguage_ = QStringLiteral("en");
    TranslationTable translations_;
    SettingsStore* store_ = nullptr;
    bool startupPending_ = false;  // a late answer of the saved language may still apply
    bool saving_ = false;          // a write is under way; later choices wait for it
    bool savePending_ = false;     // a choice came while writing
    bool savingFailed_ = false;
    std::unique_ptr<QTranslator> qtTranslator_;
    std::unique_ptr<QTranslator> ownQtTranslator_;
};
