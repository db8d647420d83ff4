// The drop-down of an option field. A long entry ends with an ellipsis, in the field and in its
// list, so neither grows past the card. A wheel turned over it while it does not have the
// keyboard focus scrolls the page and leaves the choice alone: passing over a column on the way
// down must not change the mapping. Once its list has been open, it keeps the focus but not the
// wheel until the focus comes back: a list closed with Esc still looks closed to the user.
#pragma once

#include <QComboBox>

class OptionDropDown : public QComboBox {
public:
    explicit OptionDropDown(QWidget* parent = nullptr);

    void showPopup() override;
    void hidePopup() override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    bool takesWheel_ = false;
};
