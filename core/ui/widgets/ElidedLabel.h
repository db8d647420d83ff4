// A label that keeps to a number of lines and ends the last one with an ellipsis when its text
// does not fit; the whole text stays its tooltip and accessible name.
#pragma once

#include <QLabel>

class ElidedLabel : public QLabel {
    Q_OBJECT

public:
    explicit ElidedLabel(int maxLines, QWidget* parent = nullptr);

    void setFullText(const QString& text);
    const QString& fullText() const { return fullText_; }

    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return maxLines_ > 1; }
    int heightForWidth(int width) const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // The lines of the text at `width`, the last one elided, at most maxLines_.
    QStringList linesAt(int width) const;
    void relayout();

    int maxLines_;
    QString fullText_;
};
