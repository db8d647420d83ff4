// Engine text (UTF-8) becomes a QString only in the widget that shows it.
#pragma once

#include <string_view>

#include <QString>

#include "core/l10n/Localizer.h"

inline QString toQString(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// A text that comes from the tool definition or a result, shown in the current language.
inline QString translated(std::string_view english) { return translate(toQString(english)); }

// A line that keeps its own direction inside the layout's: an English line in a right-to-left
// window would otherwise move its closing quote or full stop to the line's start.
inline QString isolated(const QString& line) { return QChar(0x2068) + line + QChar(0x2069); }
