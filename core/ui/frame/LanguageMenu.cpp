#include "core/ui/frame/LanguageMenu.h"

#include <QActionGroup>
#include <QMenu>
#include <QTimer>

#include "core/l10n/LanguageTable.h"
#include "core/l10n/Localizer.h"
#include "core/ui/look/Icons.h"
#include "core/ui/widgets/UiText.h"

LanguageMenu::LanguageMenu(Localizer& localizer, QWidget* parent) : QToolButton(parent), localizer_(localizer) {
    setObjectName("languageButton");
    setIcon(makeIcon(IconName::language));
    setToolTip(translate("Language"));
    setAccessibleName(toolTip());
    setPopupMode(QToolButton::InstantPopup);

    auto* menu = new QMenu(this);
    menu->setObjectName("languageMenu");
    auto* group = new QActionGroup(menu);
    for (const SupportedLanguage& language : supportedLanguages()) {
        QAction* item = menu->addAction(toQString(language.nativeName));
        const QString code = toQString(language.code);
        item->setObjectName(QStringLiteral("language-") + code);
        item->setCheckable(true);
        item->setData(code);
        group->addAction(item);
        // The switch rebuilds the whole interface, this menu included: it starts once the menu
        // has finished with the click.
        connect(item, &QAction::triggered, this, [this, code] {
            QTimer::singleShot(0, &localizer_, [localizer = &localizer_, code] { localizer->setLanguage(code); });
        });
    }
    setMenu(menu);
    connect(&localizer_, &Localizer::currentLanguageChanged, this, &LanguageMenu::refresh);
    connect(&localizer_, &Localizer::ready, this, &LanguageMenu::refresh);
    refresh();
}

void LanguageMenu::refresh() {
    setVisible(localizer_.isInitialized());
    for (QAction* item : menu()->actions()) item->setChecked(item->data().toString() == localizer_.currentLanguage());
}
