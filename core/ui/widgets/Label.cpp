/*
 * Builds plain-text labels and works out the start edge from the application's layout direction at
 * the moment of the call.
 */
#include "core/ui/widgets/Label.h"

#include <QGuiApplication>

Qt::Alignment startAlignment() {
    const bool rightToLeft = QGuiApplication::layoutDirection() == Qt::RightToLeft;
    // AlignAbsolute keeps Qt from mirroring left and right once more in a right-to-left layout.
    return Qt::AlignAbsolute | (rightToLeft ? Qt::AlignRight : Qt::AlignLeft);
}

QLabel* makeLabel(const QString& text, const char* objectName, const char* role, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(objectName);
    if (role) label->setProperty("role", role);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setAlignment(startAlignment() | Qt::AlignTop);
    return label;
}
