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
