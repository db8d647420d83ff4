// The option fields of the main screen, one under the other in definition order: a drop-down of
// the slot's columns for a column option (only once its slot is loaded), a drop-down of choices,
// or a text field for a number. A field keeps what the user typed until it is created anew: a
// column drop-down when its slot's columns change, the others when the number of loaded slots
// changes.
#pragma once

#include <map>
#include <string>
#include <vector>

#include <QFrame>

class QVBoxLayout;
class ToolSession;
struct OptionSpec;

class OptionCard : public QFrame {
    Q_OBJECT

public:
    explicit OptionCard(ToolSession& session, QWidget* parent = nullptr);

    // The fields' editors in screen order.
    const std::vector<QWidget*>& editors() const { return editors_; }

    void refresh();

private:
    struct Field {
        QWidget* widget = nullptr;
        QWidget* editor = nullptr;
        std::vector<std::string> columns;  // a column option's entries when it was created
        std::size_t loadedSlots = 0;        // the number of loaded slots when it was created
    };

    bool isVisible(const OptionSpec& option) const;
    bool isStale(const OptionSpec& option, const Field& field) const;
    QWidget* createField(const OptionSpec& option, QWidget*& editor);
    QWidget* createEditor(const OptionSpec& option);

    ToolSession& session_;
    QVBoxLayout* layout_;
    std::map<std::string, Field> fields_;
    std::vector<QWidget*> editors_;
};
