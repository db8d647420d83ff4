/*
 * Chooses, loads and switches the interface language, and serves translate() from the table of the
 * one installed Localizer. initialize() loads a language from the system's list first, then asks
 * the settings store for a saved code, which applies only while startupPending_ is set; the
 * store's answer, the timer and setLanguage() all end that wait through settleStartup(). Each load
 * goes through loadLanguage(), which replaces the table, then Qt's translators, locale and layout
 * direction, and signals a change last. Writes to the store run one at a time, and choices made
 * during a write share the one that follows.
 */
#include "core/l10n/Localizer.h"

#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLibraryInfo>
#include <QTimer>
#include <QTranslator>

#include "core/l10n/LanguageTable.h"
#include "core/l10n/StandardControlsTranslator.h"
#include "core/settings/SettingsStore.h"

namespace {

const QString kLanguageKey = QStringLiteral("mv.lang.v1");
// How long a saved language may take to replace the system's on the first screen; later, the
// interface would switch under the user's hands.
constexpr int kSavedLanguageWaitMs = 2000;
const QString kEnglish = QStringLiteral("en");

// The Localizer whose table translate() reads; none before initialize.
const Localizer* installedLocalizer = nullptr;

// Members whose value is not a non-empty string are left out: those texts stay English. Anything
// but a readable JSON object gives an empty table.
TranslationTable readLanguageFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll());
    if (!document.isObject()) return {};

    TranslationTable table;
    const QJsonObject members = document.object();
    for (auto member = members.begin(); member != members.end(); ++member) {
        // toString() gives an empty string for a number, an object or null, so the one test below
        // drops those members along with the empty texts.
        const QString translation = member.value().toString();
        if (translation.isEmpty()) continue;
        table.insert_or_assign(member.key().toStdString(), translation.toStdString());
    }
    return table;
}

// Region and script are ignored; Qt's canonical form makes the legacy "in" count as "id".
std::vector<std::string> languageCodes(const QStringList& localeNames) {
    std::vector<std::string> codes;
    for (const QString& name : localeNames) {
        // "de-AT" and "de-CH" both give "de"; such repeats stay in the list, in the user's order.
        codes.push_back(QLocale::languageToCode(QLocale(name).language()).toStdString());
    }
    return codes;
}

}  // namespace

QString translate(const QString& english, const TextArguments& arguments) {
    // Static, so that the reference below can bind to it without copying a table at each call.
    static const TranslationTable kNoTranslations;
    NamedArguments named;
    named.reserve(arguments.size());
    for (const auto& [name, value] : arguments) named.emplace_back(name.toStdString(), value.toString().toStdString());
    const TranslationTable& table = installedLocalizer ? installedLocalizer->translations() : kNoTranslations;
    return QString::fromStdString(lookupText(table, english.toStdString(), named));
}

Localizer::Localizer(QObject* parent) : Localizer(Sources{}, parent) {}

Localizer::Localizer(Sources sources, QObject* parent) : QObject(parent), sources_(std::move(sources)) {}

Localizer::~Localizer() {
    // A Localizer initialized later has taken the pointer over, and must keep it when an earlier
    // one is destroyed.
    if (installedLocalizer == this) installedLocalizer = nullptr;
}

void Localizer::initialize() {
    // Installed before the first load, so that a slot on currentLanguageChanged() can already call
    // translate() and get the new texts.
    installedLocalizer = this;
    initialized_ = true;
    if (!sources_.keepsSettings) {
        store_ = new SettingsStore(SettingsStore::NoStorage{}, this);
    } else if (sources_.settingsService.isEmpty()) {
        store_ = new SettingsStore(this);
    } else {
        store_ = new SettingsStore(sources_.settingsService, this);
    }
    const std::vector<std::string> system = languageCodes(sources_.systemLanguages());
    loadLanguage(QString::fromStdString(startupLanguage(std::nullopt, system)));
    // Must be set before the read starts: the callback drops the saved value once the flag is
    // down.
    startupPending_ = true;
    QTimer::singleShot(kSavedLanguageWaitMs, this, &Localizer::settleStartup);
    // `system` is captured by value because the answer may come after initialize() has returned.
    // No saved value leaves the system's language in place.
    store_->read(kLanguageKey, [this, system](std::optional<QString> saved) {
        if (!startupPending_) return;
        if (saved) loadLanguage(QString::fromStdString(startupLanguage(saved->toStdString(), system)));
        settleStartup();
    });
    emit ready();
}

void Localizer::settleStartup() {
    // The store's answer, the timer and the user's choice can each arrive here; the first lowers
    // the flag and the others do nothing, so startupSettled() comes once per initialize().
    if (!startupPending_) return;
    startupPending_ = false;
    emit startupSettled();
}

void Localizer::setLanguage(const QString& code) {
    // The user's choice wins over a saved value that answers late.
    settleStartup();
    loadLanguage(code);
    if (!store_) return;
    if (savingFailed_) {
        emit languageSaved(false);
        return;
    }
    // save() reads currentLanguage_ when it starts, so a flag is enough: if the user picks three
    // languages during one write, a single further write stores the third.
    if (saving_) {
        savePending_ = true;
        return;
    }
    save();
}

void Localizer::save() {
    saving_ = true;
    store_->write(kLanguageKey, currentLanguage_, [this](std::optional<QString> failure) {
        saving_ = false;
        savingFailed_ = failure.has_value();
        emit languageSaved(!failure);
        if (!savePending_) return;
        savePending_ = false;
        // The choice that waited gets its own answer: one failed write with a choice waiting emits
        // languageSaved(false) twice, and no second write is tried.
        if (savingFailed_) {
            emit languageSaved(false);
        } else {
            save();
        }
    });
}

void Localizer::loadLanguage(const QString& requested) {
    // From here on the code comes from the table's row and not from the request, so an unknown
    // saved value never becomes part of a file name.
    const SupportedLanguage& language = languageOrEnglish(requested.toStdString());
    const QString code = QString::fromUtf8(language.code.data(), language.code.size());
    translations_ = code == kEnglish ? TranslationTable{}
                                     : readLanguageFile(sources_.languageFolder + u'/' + code + QStringLiteral(".json"));
    // Done even when the code is unchanged: currentLanguage_ starts as "en", so a first load of
    // English must still set the locale and the layout direction, though it signals no change.
    applyToApplication(code, language.rightToLeft);
    if (code == currentLanguage_) return;
    currentLanguage_ = code;
    emit currentLanguageChanged(currentLanguage_);
}

// Qt's standard controls speak the language too: Qt's own translations where Debian ships them,
// ours (assets/l10n/qt/) where it does not.
void Localizer::applyToApplication(const QString& code, bool rightToLeft) {
    // Destroying a QTranslator also removes it from the application, so no text of the previous
    // language remains when the new one is English or has no file.
    qtTranslator_.reset();
    ownQtTranslator_.reset();
    QLocale::setDefault(QLocale(code));
    if (code != kEnglish) {
        auto qtTexts = std::make_unique<QTranslator>();
        if (qtTexts->load(QLocale(code), QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
            QCoreApplication::installTranslator(qtTexts.get());
            qtTranslator_ = std::move(qtTexts);
        }
        auto ownTexts = std::make_unique<StandardControlsTranslator>();
        if (ownTexts->loadTexts(sources_.languageFolder + QStringLiteral("/qt/") + code + QStringLiteral(".json"))) {
            // Qt asks the translator installed last first, so our text wins where both have one,
            // and Qt's own is used where ours has none. The application does not own either; the
            // members keep them alive.
            QCoreApplication::installTranslator(ownTexts.get());
            ownQtTranslator_ = std::move(ownTexts);
        }
    }
    // The layout direction belongs to the GUI application; under a plain QCoreApplication, or with
    // none at all, the cast gives null and this step is skipped.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        QGuiApplication::setLayoutDirection(rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
    }
}

QLocale Localizer::currentLocale() const { return QLocale(currentLanguage_); }

QList<QLocale> Localizer::supportedLocales() {
    QList<QLocale> locales;
    for (const auto& language : supportedLanguages()) {
        locales.append(QLocale(QString::fromUtf8(language.code.data(), language.code.size())));
    }
    return locales;
}

Qt::LayoutDirection Localizer::layoutDirection() const {
    return languageOrEnglish(currentLanguage_.toStdString()).rightToLeft ? Qt::RightToLeft : Qt::LeftToRight;
}
