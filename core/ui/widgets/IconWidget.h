// An icon as a widget of a fixed size, painted in its theme colour on every repaint.
#pragma once

#include <QWidget>

#include "core/ui/look/Icons.h"

class IconWidget : public QWidget {
    Q_OBJECT

public:
    IconWidget(IconName name, IconRole role, int size, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QIcon icon_;
};
