/*
 * Keeps the side panel in step with the main store's open sidebar entry and starts its long
 * account actions.
 */
#include "tavix_app/app/main/main_shell_model.h"

#include "shared/async/spawn.h"
#include "tavix_app/app/logic/main_store.h"

namespace tavix {

MainShellModel::Panel MainShellModel::panelFor(SidebarItems::Value open)
{
    switch (open) {
    case SidebarItems::home: return Panel::serversList;
    case SidebarItems::servers: return Panel::emptyPanel;
    case SidebarItems::settings: return Panel::settingsMenu;
    case SidebarItems::personalSettings: return Panel::personalMenu;
    // Leaves the switch and gives Panel::nothing.
    case SidebarItems::vip: break;
    }
    return Panel::nothing;
}

QObject* MainShellModel::mainStoreObject() const
{
    return m_main;
}

void MainShellModel::setMainStore(QObject* store)
{
    // Gives null for an object of another type, which then counts as no store.
    auto* main = qobject_cast<MainStore*>(store);
    if (main == m_main) {
        return;
    }
    // Otherwise the previous store would still drive the panel.
    disconnect(m_navigation);
    m_main = main;
    if (m_main) {
        m_navigation = connect(m_main, &MainStore::navigationChanged, this, &MainShellModel::updatePanel);
    }
    emit mainStoreChanged();
    // The new store may already have another entry open; without a store the home entry applies.
    updatePanel();
}

void MainShellModel::updatePanel()
{
    const Panel panel = panelFor(m_main ? m_main->navigationOpenBlock() : SidebarItems::home);
    if (panel != m_panel) {
        m_panel = panel;
        emit panelChanged();
    }
}

void MainShellModel::deleteAccount()
{
    if (m_main) {
        spawn(m_main->deleteAccount(), QStringLiteral("MainShellModel.deleteAccount"));
    }
}

void MainShellModel::closeAfterAccountDeletion()
{
    if (m_main) {
        spawn(m_main->closeAfterAccountDeletion(), QStringLiteral("MainShellModel.closeAfterAccountDeletion"));
    }
}

}  // namespace tavix
