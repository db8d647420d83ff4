// The style sheet comes from its compiled-in file with every named colour of the theme filled in.
#include <QRegularExpression>
#include <QTest>

#include "core/ui/AppStyle.h"
#include "core/ui/Theme.h"

class TestAppStyle : public QObject {
    Q_OBJECT

private slots:
    void everyNamedColourIsFilledInForBothThemes() {
        const QRegularExpression unfilled(QStringLiteral("\\{[A-Za-z]+\\}"));
        for (const Theme* theme : {&lightTheme(), &darkTheme()}) {
            const QString sheet = styleSheetFor(*theme);
            QVERIFY(sheet.contains(QStringLiteral("#errorBanner")));
            QVERIFY2(!unfilled.match(sheet).hasMatch(), qPrintable(unfilled.match(sheet).captured(0)));
            const QString window = QStringLiteral("background: rgba(%1,%2,%3,1.000); }")
                                       .arg(theme->window.red())
                                       .arg(theme->window.green())
                                       .arg(theme->window.blue());
            QVERIFY(sheet.contains(QStringLiteral("#appFrame, #homeScreen, #resultsPage { ") + window));
        }
        QVERIFY(styleSheetFor(lightTheme()) != styleSheetFor(darkTheme()));
    }
};

QTEST_MAIN(TestAppStyle)
#include "TestAppStyle.moc"
