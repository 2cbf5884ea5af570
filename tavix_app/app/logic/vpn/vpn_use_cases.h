/*
 * Bundles the use cases that the VPN services call, as shared pointers that two factories fill.
 * Both factories start from an empty bundle and walk it with forEach, which hands out each field
 * by reference so that the visitor can assign it. The field's static type tells the visitor which
 * use case to get or build, so no table of names is needed.
 */
#pragma once

#include "domain/src/use_cases/auth/fetch_sp_param_use_case.h"
#include "domain/src/use_cases/auth/save_sp_param_use_case.h"
#include "domain/src/use_cases/user/fetch_auto_connect_use_case.h"
#include "domain/src/use_cases/user/fetch_kill_switch_use_case.h"
#include "domain/src/use_cases/user/fetch_last_connected_server_use_case.h"
#include "domain/src/use_cases/user/fetch_last_selected_server_use_case.h"
#include "domain/src/use_cases/user/fetch_last_selected_use_case.h"
#include "domain/src/use_cases/user/fetch_recommended_use_case.h"
#include "domain/src/use_cases/user/save_auto_connect_use_case.h"
#include "domain/src/use_cases/user/save_kill_switch_use_case.h"
#include "domain/src/use_cases/user/save_last_connected_server_use_case.h"
#include "domain/src/use_cases/user/save_last_selected_server_use_case.h"
#include "domain/src/use_cases/user/save_last_selected_use_case.h"
#include "domain/src/use_cases/user/save_recommended_use_case.h"
#include "domain/src/use_cases/vpn/fetch_healthcheck_use_case.h"
#include "domain/src/use_cases/vpn/fetch_server_speedtest_use_case.h"
#include "domain/src/use_cases/vpn/fetch_vpn_servers_use_case.h"
#include "domain/src/use_cases/vpn/set_favourites_server_use_case.h"
#include "domain/src/use_cases/vpn/set_vpn_config_use_case.h"
#include "domain/src/use_cases/vpn/set_vpn_disconnect_use_case.h"

#include <memory>

namespace tavix {

// Declarations are enough for the factory signatures, because a shared_ptr parameter may name an
// incomplete type. The implementation needs the complete types to build the use cases.
class AuthRepository;
class ServiceLocator;
class UserRepository;
class VPNRepository;

// The use cases of the VPN services (connection, settings, server lists): the part of the
// application's use-case bundle they reach, each service with its own instances.
struct VpnUseCases {
    // A default-constructed bundle holds only null pointers; take it from one of the factories
    // before calling through a field. Copying a bundle copies the pointers, so both copies then
    // use the same use-case objects.
    std::shared_ptr<FetchHealthcheckUseCase> fetchHealthcheck;
    std::shared_ptr<SetVpnConfigUseCase> setVpnConfig;
    std::shared_ptr<SetVpnDisconnectUseCase> setVpnDisconnect;
    std::shared_ptr<FetchVpnServersUseCase> fetchVpnServers;
    std::shared_ptr<FetchServerSpeedtestUseCase> fetchServerSpeedtest;
    std::shared_ptr<SetFavouritesServerUseCase> setFavouritesServer;
    std::shared_ptr<FetchSpParamUseCase> fetchSpParam;
    std::shared_ptr<SaveSpParamUseCase> saveSpParam;
    std::shared_ptr<FetchAutoConnectUseCase> fetchAutoConnect;
    std::shared_ptr<SaveAutoConnectUseCase> saveAutoConnect;
    std::shared_ptr<FetchKillSwitchUseCase> fetchKillSwitch;
    std::shared_ptr<SaveKillSwitchUseCase> saveKillSwitch;
    std::shared_ptr<FetchLastConnectedServerUseCase> fetchLastConnectedServer;
    std::shared_ptr<SaveLastConnectedServerUseCase> saveLastConnectedServer;
    std::shared_ptr<FetchLastSelectedServerUseCase> fetchLastSelectedServer;
    std::shared_ptr<SaveLastSelectedServerUseCase> saveLastSelectedServer;
    std::shared_ptr<FetchLastSelectedUseCase> fetchLastSelected;
    std::shared_ptr<SaveLastSelectedUseCase> saveLastSelected;
    std::shared_ptr<FetchRecommendedUseCase> fetchRecommended;
    std::shared_ptr<SaveRecommendedUseCase> saveRecommended;

    // New instances of the use cases that the domain registration put in the locator.
    static VpnUseCases fromLocator(ServiceLocator& locator);
    // New instances over the given repositories.
    static VpnUseCases over(std::shared_ptr<VPNRepository> vpn, std::shared_ptr<AuthRepository> auth,
                            std::shared_ptr<UserRepository> user);

    // The visitor is called with fields of different types, so it must be generic, such as a
    // lambda with a template parameter.
    template <typename Visitor>
    void forEach(Visitor&& visit)
    {
        // This list is written by hand and has to name every field above. A field left out still
        // compiles, but both factories skip it and it stays null until something calls through it.
        visit(fetchHealthcheck);
        visit(setVpnConfig);
        visit(setVpnDisconnect);
        visit(fetchVpnServers);
        visit(fetchServerSpeedtest);
        visit(setFavouritesServer);
        visit(fetchSpParam);
        visit(saveSpParam);
        visit(fetchAutoConnect);
        visit(saveAutoConnect);
        visit(fetchKillSwitch);
        visit(saveKillSwitch);
        visit(fetchLastConnectedServer);
        visit(saveLastConnectedServer);
        visit(fetchLastSelectedServer);
        visit(saveLastSelectedServer);
        visit(fetchLastSelected);
        visit(saveLastSelected);
        visit(fetchRecommended);
        visit(saveRecommended);
    }
};

}  // namespace tavix
