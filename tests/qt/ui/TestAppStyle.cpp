// The style sheet comes from its compiled-in file and holds only fonts. It names no colour, so it is
// the same in every theme and a theme change never sets it again.
#include <QRegularExpression>
#include <QTest>

#include "core/ui/look/AppStyle.h"
#include "core/ui/look/Theme.h"

class TestAppStyle : public QObject {
    Q_OBJECT

private slots:
    void theSheetNamesNoColour_data() {
        QTest::addColumn<QString>("pattern");
        QTest::newRow("a named placeholder") << QStringLiteral("\\{[A-Za-z]+\\}");
        QTest::newRow("a colour function") << QStringLiteral("\\b(rgba?|hsva?|hsla?|palette)\\s*\\(");
        QTest::newRow("a hexadecimal colour") << QStringLiteral("#[0-9A-Fa-f]{3,8}\\b");
        QTest::newRow("a text or selection colour") << QStringLiteral("\\bcolor\\s*:");
    }

    void theSheetNamesNoColour() {
        QFETCH(QString, pattern);
        const QString sheet = appStyleSheet();
        QVERIFY(sheet.contains(QStringLiteral("[role=\"heading\"]")));
        const QRegularExpressionMatch found = QRegularExpression(pattern).match(sheet);
        QVERIFY2(!found.hasMatch(), qPrintable(found.captured(0)));
    }

    // Qt draws text from the palette: each theme's own colours, secondary text included.
    void thePaletteCarriesEachThemesTextColours() {
        for (const Theme* theme : {&lightTheme(), &darkTheme()}) {
            const QPalette palette = paletteFor(*theme);
            for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
                QCOMPARE(palette.color(group, QPalette::WindowText), theme->text);
                QCOMPARE(palette.color(group, QPalette::LinkVisited), theme->muted);
                QCOMPARE(palette.color(group, QPalette::Window), theme->window);
                QCOMPARE(palette.color(group, QPalette::Mid), theme->border);
            }
        }
    }
};

QTEST_MAIN(TestAppStyle)
#include "TestAppStyle.moc"
