/*
 * Answers Qt's requests for translated texts from a two-level hash that loadTexts() fills from a
 * JSON file.
 */
#include "core/l10n/StandardControlsTranslator.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

bool StandardControlsTranslator::loadTexts(const QString& path) {
    texts_.clear();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return false;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll());
    if (!document.isObject()) return false;

    const QJsonObject contexts = document.object();
    for (auto context = contexts.begin(); context != contexts.end(); ++context) {
        const QJsonObject texts = context.value().toObject();
        for (auto text = texts.begin(); text != texts.end(); ++text) {
            const QString translation = text.value().toString();
            // The context's inner hash is created only with its first usable text, so the final
            // isEmpty() test also reports a file whose translations are all empty as having none.
            if (!translation.isEmpty()) texts_[context.key()].insert(text.key(), translation);
        }
    }
    return !texts_.isEmpty();
}

QString StandardControlsTranslator::translate(const char* context, const char* sourceText,
                                              const char* /*disambiguation*/, int /*n*/) const {
    const auto texts = texts_.constFind(QLatin1String(context));
    // A null string tells Qt that this translator has no such text, and Qt goes on to the next
    // one.
    if (texts == texts_.constEnd()) return {};
    return texts->value(QString::fromUtf8(sourceText));
}
