/*
 * Pins which panel the main shell shows for an open sidebar entry, including vip, which gets none.
 */
#include "tavix_app/app/main/main_shell_model.h"

#include <gtest/gtest.h>

namespace {

using tavix::MainShellModel;
using Panel = MainShellModel::Panel;
namespace Sidebar = tavix::SidebarItems;

TEST(MainShell, panelByOpenEntry)
{
    const std::pair<Sidebar::Value, Panel> cases[] = {{Sidebar::home, Panel::serversList},
                                                      {Sidebar::servers, Panel::emptyPanel},
                                                      {Sidebar::settings, Panel::settingsMenu},
                                                      {Sidebar::personalSettings, Panel::personalMenu},
                                                      {Sidebar::vip, Panel::nothing}};
    for (const auto& [open, panel] : cases) {
        // The entry's number is printed on failure, since the rows share this one check.
        EXPECT_EQ(MainShellModel::panelFor(open), panel) << int(open);
    }
}

}  // namespace
