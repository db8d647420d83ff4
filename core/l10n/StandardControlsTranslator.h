// Qt's own texts (dialog buttons, the line-edit context menu) for languages that Qt ships no
// translation for. The file maps Qt's translation context to source text to translation:
// {"QPlatformTheme": {"Cancel": "..."}, "QLineEdit": {"&Copy": "..."}}.
#pragma once

#include <QHash>
#include <QString>
#include <QTranslator>

class StandardControlsTranslator : public QTranslator {
    Q_OBJECT

public:
    using QTranslator::QTranslator;

    // False, and no texts, when the file is missing or not such an object.
    bool loadTexts(const QString& path);

    QString translate(const char* context, const char* sourceText, const char* disambiguation = nullptr,
                      int n = -1) const override;
    bool isEmpty() const override { return texts_.isEmpty(); }

private:
    QHash<QString, QHash<QString, QString>> texts_;  // context -> source text -> translation
};
