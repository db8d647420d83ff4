// The program's style as users see it: what it draws is checked in rendered pixels, in a window
// with the program's look applied.
#include <cmath>

#include <QHeaderView>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <QVBoxLayout>

#include "core/ui/look/AppStyle.h"
#include "core/ui/look/ThemeController.h"

namespace {

// What a focus indicator must differ by from the same pixels unfocused, and over how many pixels
// across each edge: a ring users can tell apart from the button, not a hairline.
constexpr double kFocusContrast = 3.0;
constexpr int kRingPixels = 2;

// Relative luminance and contrast ratio as accessibility guidelines define them.
double luminance(QRgb colour) {
    const auto linear = [](int channel) {
        const double value = channel / 255.0;
        return value <= 0.03928 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(qRed(colour)) + 0.7152 * linear(qGreen(colour)) + 0.0722 * linear(qBlue(colour));
}

double contrast(QRgb a, QRgb b) {
    const double lighter = std::max(luminance(a), luminance(b));
    const double darker = std::min(luminance(a), luminance(b));
    return (lighter + 0.05) / (darker + 0.05);
}

// How many pixels in a row, walking from `start` by `step`, differ between the two pictures by
// at least the focus contrast.
int contrastingRun(const QImage& focused, const QImage& plain, QPoint start, QPoint step) {
    int count = 0;
    for (QPoint at = start; focused.rect().contains(at); at += step, ++count) {
        if (contrast(focused.pixel(at), plain.pixel(at)) < kFocusContrast) break;
    }
    return count;
}

// The smallest rectangle holding every pixel in which the two pictures differ.
QRect differingArea(const QImage& a, const QImage& b) {
    QRect area;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            if (a.pixel(x, y) != b.pixel(x, y)) area |= QRect(x, y, 1, 1);
        }
    }
    return area;
}

}  // namespace

class TestThemeStyle : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { prepareApplication(); }
    void cleanup() { QGuiApplication::setLayoutDirection(Qt::LeftToRight); }

    void theFilledButtonShowsItsFocusInARingThatStandsOut_data() {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light theme") << false;
        QTest::newRow("dark theme") << true;
    }

    // The blue run button once wore a link-blue ring on its blue fill, which hardly showed.
    void theFilledButtonShowsItsFocusInARingThatStandsOut() {
        QFETCH(bool, dark);
        ThemeController theme;
        theme.setDark(dark, false);
        QWidget window;
        window.setPalette(paletteFor(ThemeController::current()));
        auto* layout = new QVBoxLayout(&window);
        auto* other = new QPushButton(QStringLiteral("Choose"), &window);
        auto* run = new QPushButton(QStringLiteral("Test entries"), &window);
        run->setProperty("kind", "filled");
        layout->addWidget(other);
        layout->addWidget(run);
        applyAppStyle(window);
        window.show();
        QApplication::setActiveWindow(&window);
        QVERIFY(QTest::qWaitForWindowActive(&window));

        other->setFocus(Qt::TabFocusReason);
        const QImage plain = run->grab().toImage();
        run->setFocus(Qt::TabFocusReason);
        QVERIFY(run->hasFocus());
        const QImage focused = run->grab().toImage();

        // Into the button from the middle of each straight edge.
        const int right = focused.width() - 1;
        const int bottom = focused.height() - 1;
        const struct {
            const char* edge;
            QPoint start;
            QPoint step;
        } edges[] = {
            {"left", {0, bottom / 2}, {1, 0}},
            {"right", {right, bottom / 2}, {-1, 0}},
            {"top", {right / 2, 0}, {0, 1}},
            {"bottom", {right / 2, bottom}, {0, -1}},
        };
        for (const auto& edge : edges) {
            const int pixels = contrastingRun(focused, plain, edge.start, edge.step);
            QVERIFY2(pixels >= kRingPixels, qPrintable(QStringLiteral("%1 edge: %2 pixels").arg(edge.edge).arg(pixels)));
        }
    }

    void aSortedHeadingAtTheEndEdgeKeepsItsTextClearOfTheIndicator_data() {
        QTest::addColumn<Qt::LayoutDirection>("direction");
        QTest::newRow("left to right") << Qt::LeftToRight;
        QTest::newRow("right to left") << Qt::RightToLeft;
    }

    // Number columns align their heading to the end edge, where the sort indicator sits too: the
    // indicator once covered the heading's last letter.
    void aSortedHeadingAtTheEndEdgeKeepsItsTextClearOfTheIndicator() {
        QFETCH(Qt::LayoutDirection, direction);
        // As a language does: the whole program turns, its painters too.
        QGuiApplication::setLayoutDirection(direction);
        QWidget window;
        QStandardItemModel model(1, 2);
        model.setHorizontalHeaderLabels({QStringLiteral("Entry"), QStringLiteral("Amount")});
        model.setHeaderData(1, Qt::Horizontal, QVariant::fromValue(Qt::Alignment(Qt::AlignTrailing | Qt::AlignVCenter)),
                            Qt::TextAlignmentRole);
        auto* table = new QTableView(&window);
        table->setModel(&model);
        QHeaderView* header = table->horizontalHeader();
        header->setSortIndicatorShown(true);
        (new QVBoxLayout(&window))->addWidget(table);
        applyAppStyle(window);
        window.resize(400, 200);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        table->resizeColumnsToContents();
        header->setSectionResizeMode(QHeaderView::Fixed);

        const auto heading = [&] {
            return header->grab(QRect(header->sectionViewportPosition(1), 0, header->sectionSize(1), header->height()))
                .toImage();
        };
        header->setSortIndicator(1, Qt::DescendingOrder);
        const QImage sorted = heading();
        model.setHeaderData(1, Qt::Horizontal, QString(), Qt::DisplayRole);
        const QImage indicatorOnly = heading();
        header->setSortIndicator(-1, Qt::AscendingOrder);
        const QImage bare = heading();

        const QRect text = differingArea(sorted, indicatorOnly);
        const QRect indicator = differingArea(indicatorOnly, bare);
        QVERIFY(!text.isEmpty());
        QVERIFY(!indicator.isEmpty());
        QVERIFY2(!text.intersects(indicator),
                 qPrintable(QStringLiteral("text x %1 to %2, indicator x %3 to %4")
                                .arg(text.left()).arg(text.right()).arg(indicator.left()).arg(indicator.right())));
    }
};

QTEST_MAIN(TestThemeStyle)
#include "TestThemeStyle.moc"
