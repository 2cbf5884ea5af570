#pragma once

#include "tavix_app/resources/sidebar_items.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

namespace tavix {

class MainStore;

// What the main shell shows beside its pages: the secondary panel's content for the open sidebar
// entry; and the overlays' actions that run longer than a tap. The menus in the panel are
// SettingsMenuModels of their own.
class MainShellModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QObject* mainStore READ mainStoreObject WRITE setMainStore NOTIFY mainStoreChanged)
    Q_PROPERTY(Panel panel READ panel NOTIFY panelChanged)
public:
    enum class Panel { serversList, emptyPanel, settingsMenu, personalMenu, nothing };
    Q_ENUM(Panel)

    using QObject::QObject;

    static Panel panelFor(SidebarItems::Value open);

    QObject* mainStoreObject() const;
    void setMainStore(QObject* store);
    Panel panel() const { return m_panel; }

    Q_INVOKABLE void deleteAccount();
    Q_INVOKABLE void closeAfterAccountDeletion();

signals:
    void mainStoreChanged();
    void panelChanged();

private:
    void updatePanel();

    QPointer<MainStore> m_main;
    QMetaObject::Connection m_navigation;
    Panel m_panel = Panel::serversList;
};

}  // namespace tavix
