/*
 * Builds an input field for each option of the session's tool and keeps the fields in step with
 * the session. A change signal runs the refresh, which drops fields that no longer apply,
 * recreates stale ones and reuses the rest. In the other direction, the editors write what the
 * user enters straight into the session. A stored value is read only when its editor is created,
 * so a kept field does not pick up a value changed elsewhere.
 */
#include "core/ui/OptionCard.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <QVBoxLayout>

#include "core/session/ToolSession.h"
#include "core/ui/Icons.h"
#include "core/ui/ThemeController.h"
#include "core/ui/UiText.h"
#include "core/ui/Label.h"

namespace {

// Shown for the empty value of an optional column, untranslated.
const QString kNoColumn = QStringLiteral("(none)");
constexpr int kMinimumEntryCharacters = 8;

// A drop-down that ends a long entry with an ellipsis instead of growing past the card.
class ElidingComboBox : public QComboBox {
public:
    explicit ElidingComboBox(QWidget* parent) : QComboBox(parent) {
        // The width hint follows from the minimum length set below instead of the longest entry.
        setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        setMinimumContentsLength(kMinimumEntryCharacters);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QStylePainter painter(this);
        QStyleOptionComboBox option;
        initStyleOption(&option);
        painter.drawComplexControl(QStyle::CC_ComboBox, option);
        const QRect field = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
        // Only the style option's copy of the text is shortened; the entry itself and its value
        // stay whole.
        option.currentText = fontMetrics().elidedText(option.currentText, Qt::ElideRight, field.width());
        painter.drawControl(QStyle::CE_ComboBoxLabel, option);
        // The style sheet leaves the arrow out; a chevron in the theme's muted colour takes its place.
        const QRect arrow = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, this);
        // Six pixels less than the shorter side: an arrow area of 20 by 30 gives a chevron of 14,
        // centred in it.
        const int side = std::min(arrow.width(), arrow.height()) - 6;
        paintIcon(painter, QRectF(arrow.center().x() - side / 2.0, arrow.center().y() - side / 2.0, side, side),
                  IconName::expand, ThemeController::current().muted);
    }
};

}  // namespace

OptionCard::OptionCard(ToolSession& session, QWidget* parent)
    : QFrame(parent), session_(session), layout_(new QVBoxLayout(this)) {
    setObjectName("optionCard");
    setProperty("card", true);
    layout_->setContentsMargins(16, 16, 16, 16);
    layout_->setSpacing(14);
    connect(&session_, &ToolSession::changed, this, &OptionCard::refresh);
    refresh();
}

// A column option needs a loaded table to list; createEditor relies on this test when it looks up
// the slot with at().
bool OptionCard::isVisible(const OptionSpec& option) const {
    return option.kind != OptionKind::column || session_.inputs().contains(option.inputId);
}

// A missing widget marks an entry that refresh has just added. A column field depends on its own
// slot's headers, any other field only on how many slots are loaded: going from one to two
// recreates it, swapping one file for another does not.
bool OptionCard::isStale(const OptionSpec& option, const Field& field) const {
    if (!field.widget) return true;
    if (option.kind == OptionKind::column) return field.columns != session_.headersOf(option.inputId);
    return field.loadedSlots != session_.inputs().size();
}

// Fields live on in `fields_` between calls, while `editors_` is refilled each time so that it
// holds no pointer to a deleted editor.
void OptionCard::refresh() {
    std::vector<QWidget*> shown;
    editors_.clear();
    for (const OptionSpec& option : session_.tool().options) {
        Field& field = fields_[option.id];
        if (!isVisible(option)) {
            // Erasing destroys the entry `field` refers to, so it must not be used after this. For
            // an option that had no field yet, the delete acts on null and does nothing.
            delete field.widget;
            fields_.erase(option.id);
            continue;
        }
        if (isStale(option, field)) {
            // The editor is a child of this widget and goes with it. Should setValue signal a
            // change while the user types, the field is not stale, so the editor survives its own
            // signal and keeps its cursor.
            delete field.widget;
            field.widget = createField(option, field.editor);
            field.columns = session_.headersOf(option.inputId);
            field.loadedSlots = session_.inputs().size();
        }
        shown.push_back(field.widget);
        editors_.push_back(field.editor);
    }
    // Inserting a widget that is already in the layout moves it. Going up from 0 thus yields
    // definition order, even when a new field belongs between two kept ones.
    for (std::size_t index = 0; index < shown.size(); ++index) {
        layout_->insertWidget(static_cast<int>(index), shown[index]);
    }
    // A card without fields would be an empty frame.
    setVisible(!shown.empty());
}

// Returns the container with label, editor and optional hint, and passes the editor out separately
// because refresh lists it in `editors_`.
QWidget* OptionCard::createField(const OptionSpec& option, QWidget*& editor) {
    auto* field = new QWidget(this);
    field->setObjectName(QStringLiteral("optionField-") + toQString(option.id));
    auto* layout = new QVBoxLayout(field);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);

    QLabel* label = makeLabel(translated(option.label), "optionLabel", "title", field);
    editor = createEditor(option);
    // createEditor returns a widget without a parent; from here on the field owns it.
    editor->setParent(field);
    editor->setAccessibleName(label->text());
    label->setBuddy(editor);
    layout->addWidget(label);
    layout->addWidget(editor);
    if (!option.hint.empty()) {
        QLabel* hint = makeLabel(translated(option.hint), "optionHint", "small", field);
        editor->setAccessibleDescription(hint->text());
        layout->addWidget(hint);
    }
    return field;
}

// Every option must have a value in the session, even an empty one, because at() throws for an
// unknown id.
QWidget* OptionCard::createEditor(const OptionSpec& option) {
    const QString name = QStringLiteral("option-") + toQString(option.id);
    const std::string& current = session_.values().at(option.id);

    if (option.kind == OptionKind::number) {
        auto* edit = new QLineEdit(toQString(current));
        edit->setObjectName(name);
        edit->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
        // textEdited fires for the user's edits only, not for text set by code. The stored value
        // is trimmed while the field keeps the spaces: " 12 " is stored as "12". The id is
        // captured by copy, so the handler does not depend on `option` staying alive.
        connect(edit, &QLineEdit::textEdited, this, [this, id = option.id](const QString& text) {
            session_.setValue(id, text.trimmed().toStdString());
        });
        return edit;
    }

    // Each entry carries its value; a column entry shows the header as written in the file.
    auto* box = new ElidingComboBox(nullptr);
    box->setObjectName(name);
    if (option.kind == OptionKind::column) {
        // Choosing this entry stores an empty string.
        if (option.optional) box->addItem(kNoColumn, QString());
        const SourceTable& table = *session_.inputs().at(option.inputId);
        for (std::size_t column = 0; column < table.columns().size(); ++column) {
            const std::string& header = table.headers()[column];
            const QString key = toQString(table.columns()[column]);
            // The column's key is what gets stored; it also serves as the visible text when the
            // header is empty.
            box->addItem(header.empty() ? key : toQString(header), key);
        }
    } else {
        for (const std::string& choice : option.choices) box->addItem(toQString(choice), toQString(choice));
    }
    // Long entries may be cut off with an ellipsis, so the tooltip carries the full text.
    for (int entry = 0; entry < box->count(); ++entry) {
        box->setItemData(entry, box->itemText(entry), Qt::ToolTipRole);
    }
    // The current value when it is an entry, else the first entry; the stored value stays as it is.
    const int selected = box->findData(toQString(current));
    // A box without entries gets -1, which means no selection.
    box->setCurrentIndex(selected >= 0 ? selected : (box->count() > 0 ? 0 : -1));
    // activated comes only from a choice by the user, so falling back to the first entry above
    // does not overwrite the stored value.
    connect(box, &QComboBox::activated, this, [this, box, id = option.id](int entry) {
        session_.setValue(id, box->itemData(entry).toString().toStdString());
    });
    return box;
}
