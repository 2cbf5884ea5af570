#pragma once

namespace tavix {

// The stored VPN settings; each member's name is its key in the preference store.
enum class SettingsPrefKey { isKillSwitch, isAutoConnect, isLastSelected, isRecommended, lastSelectedServer, lastConnectedServer };

}  // namespace tavix
