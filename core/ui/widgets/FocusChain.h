// Widgets created after their neighbours join the Tab chain at its end; this puts a run of them
// back in screen order.
#pragma once

#include <vector>

#include <QWidget>

inline void chainTabOrder(const std::vector<QWidget*>& widgets) {
    for (std::size_t index = 1; index < widgets.size(); ++index) QWidget::setTabOrder(widgets[index - 1], widgets[index]);
}
