// Labels aligned to the start edge of the layout. Qt aligns a label by the direction of its own
// text, so an English file name or summary would sit at the left of an Arabic window.
#pragma once

#include <QLabel>

// Left in a left-to-right interface, right in a right-to-left one, whatever the text.
Qt::Alignment startAlignment();

// Plain text, wrapping, aligned to the start edge; `role` picks its font (the style sheet) and, for
// secondary text, its colour (the style).
QLabel* makeLabel(const QString& text, const char* objectName, const char* role, QWidget* parent);
