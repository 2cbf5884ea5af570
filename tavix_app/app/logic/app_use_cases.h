/*
 * Gathers the application's use cases in one struct of shared pointers, so that a service can take
 * a single bundle. The list is written twice, as the members and as the calls in forEach, and the
 * generic work goes through the second. fromLocator fills the members through it, and vpn() walks
 * it to pick out by type what a VpnUseCases needs. Copying the bundle copies only the pointers, so
 * both copies use the same objects.
 */
#pragma once

#include "domain/src/use_cases/auth/fetch_is_auth_use_case.h"
#include "domain/src/use_cases/auth/fetch_sp_param_use_case.h"
#include "domain/src/use_cases/auth/request_logout_use_case.h"
#include "domain/src/use_cases/auth/save_sp_param_use_case.h"
#include "domain/src/use_cases/catalog/fetch_content_use_case.h"
#include "domain/src/use_cases/main/fetch_faq_list_use_case.h"
#include "domain/src/use_cases/main/fetch_localization_use_case.h"
#include "domain/src/use_cases/main/fetch_vpn_countries_use_case.h"
#include "domain/src/use_cases/main/update_localization_use_case.h"
#include "domain/src/use_cases/user/create_ticket_use_case.h"
#include "domain/src/use_cases/user/delete_account_use_case.h"
#include "domain/src/use_cases/user/delete_device_session_use_case.h"
#include "domain/src/use_cases/user/delete_other_device_sessions_use_case.h"
#include "domain/src/use_cases/user/fetch_active_user_plan_use_case.h"
#include "domain/src/use_cases/user/fetch_auto_connect_use_case.h"
#include "domain/src/use_cases/user/fetch_connection_history_use_case.h"
#include "domain/src/use_cases/user/fetch_coupons_list_use_case.h"
#include "domain/src/use_cases/user/fetch_device_sessions_use_case.h"
#include "domain/src/use_cases/user/fetch_invite_users_use_case.h"
#include "domain/src/use_cases/user/fetch_kill_switch_use_case.h"
#include "domain/src/use_cases/user/fetch_last_connected_server_use_case.h"
#include "domain/src/use_cases/user/fetch_last_selected_use_case.h"
#include "domain/src/use_cases/user/fetch_last_selected_server_use_case.h"
#include "domain/src/use_cases/user/fetch_personal_info_use_case.h"
#include "domain/src/use_cases/user/fetch_recommended_use_case.h"
#include "domain/src/use_cases/user/fetch_ticket_detail_use_case.h"
#include "domain/src/use_cases/user/fetch_ticket_messages_use_case.h"
#include "domain/src/use_cases/user/fetch_tickets_use_case.h"
#include "domain/src/use_cases/user/fetch_traffic_quota_use_case.h"
#include "domain/src/use_cases/user/fetch_user_use_case.h"
#include "domain/src/use_cases/user/recovery_password_use_case.h"
#include "domain/src/use_cases/user/register_push_device_use_case.h"
#include "domain/src/use_cases/user/save_auto_connect_use_case.h"
#include "domain/src/use_cases/user/save_kill_switch_use_case.h"
#include "domain/src/use_cases/user/save_last_connected_server_use_case.h"
#include "domain/src/use_cases/user/save_last_selected_use_case.h"
#include "domain/src/use_cases/user/save_last_selected_server_use_case.h"
#include "domain/src/use_cases/user/save_recommended_use_case.h"
#include "domain/src/use_cases/user/send_message_to_ticket_use_case.h"
#include "domain/src/use_cases/user/set_coupon_use_case.h"
#include "domain/src/use_cases/user/update_subscription_auto_renewal_use_case.h"
#include "domain/src/use_cases/vpn/fetch_healthcheck_use_case.h"
#include "domain/src/use_cases/vpn/fetch_server_speedtest_use_case.h"
#include "domain/src/use_cases/vpn/fetch_vpn_servers_use_case.h"
#include "domain/src/use_cases/vpn/set_favourites_server_use_case.h"
#include "domain/src/use_cases/vpn/set_vpn_config_use_case.h"
#include "domain/src/use_cases/vpn/set_vpn_disconnect_use_case.h"
#include "tavix_app/app/logic/vpn/vpn_use_cases.h"

#include <memory>

namespace tavix {

// A forward declaration is enough because the locator is only taken by reference here.
class ServiceLocator;

// The domain's use cases the application's services reach, one instance of each in a fixed
// order. Every service gets its own bundle; the repositories behind them are shared.
struct AppUseCases {
    // Each member needs a type of its own, since filling and matching both select by the
    // pointed-to type. If two members shared one, vpn() would assign both in turn and the later
    // one in forEach would win. In a default-built bundle all the pointers are null.
    std::shared_ptr<FetchDeviceSessionsUseCase> fetchDeviceSessions;
    std::shared_ptr<DeleteDeviceSessionUseCase> deleteDeviceSession;
    std::shared_ptr<DeleteOtherDeviceSessionsUseCase> deleteOtherDeviceSessions;
    std::shared_ptr<RegisterPushDeviceUseCase> registerPushDevice;
    // AuthService has its own instances of this type and of SaveSpParamUseCase, built from its
    // repository, so replacing the pointers here does not change what it runs.
    std::shared_ptr<FetchSpParamUseCase> fetchSpParam;
    std::shared_ptr<SaveSpParamUseCase> saveSpParam;
    std::shared_ptr<FetchFaqListUseCase> fetchFaqList;
    std::shared_ptr<FetchIsAuthUseCase> fetchIsAuth;
    std::shared_ptr<RequestLogoutUseCase> requestLogout;
    std::shared_ptr<DeleteAccountUseCase> deleteAccount;
    std::shared_ptr<FetchPersonalInfoUseCase> fetchPersonalInfo;
    std::shared_ptr<FetchTrafficQuotaUseCase> fetchTrafficQuota;
    std::shared_ptr<FetchConnectionHistoryUseCase> fetchConnectionHistory;
    std::shared_ptr<FetchInviteUsersUseCase> fetchInviteUsers;
    std::shared_ptr<FetchUserUseCase> fetchUser;
    std::shared_ptr<FetchContentUseCase> fetchContent;
    // This type has no UseCase ending, although its header's name has one. A registration or
    // lookup must use the type as spelled here.
    std::shared_ptr<FetchActiveUserPlan> fetchActiveUserPlan;
    std::shared_ptr<UpdateSubscriptionAutoRenewalUseCase> updateSubscriptionAutoRenewal;
    std::shared_ptr<RecoveryPasswordUseCase> recoveryPassword;
    std::shared_ptr<CreateTicketUseCase> createTicket;
    std::shared_ptr<FetchTicketDetailUseCase> fetchTicketDetail;
    std::shared_ptr<FetchTicketMessagesUseCase> fetchTicketMessages;
    std::shared_ptr<FetchTicketsUseCase> fetchTickets;
    std::shared_ptr<SendMessageToTicketUseCase> sendMessageToTicket;
    std::shared_ptr<FetchAutoConnectUseCase> fetchAutoConnect;
    std::shared_ptr<FetchKillSwitchUseCase> fetchKillSwitch;
    std::shared_ptr<FetchLastConnectedServerUseCase> fetchLastConnectedServer;
    // This type and FetchLastSelectedUseCase are separate, so vpn() keeps the two apart although
    // their names differ by one word.
    std::shared_ptr<FetchLastSelectedServerUseCase> fetchLastSelectedServer;
    std::shared_ptr<FetchLastSelectedUseCase> fetchLastSelected;
    std::shared_ptr<FetchRecommendedUseCase> fetchRecommended;
    // The six saves follow the order of the six fetches above them, from AutoConnect to
    // Recommended, which makes a missing half of a pair easy to notice.
    std::shared_ptr<SaveAutoConnectUseCase> saveAutoConnect;
    std::shared_ptr<SaveKillSwitchUseCase> saveKillSwitch;
    std::shared_ptr<SaveLastConnectedServerUseCase> saveLastConnectedServer;
    std::shared_ptr<SaveLastSelectedServerUseCase> saveLastSelectedServer;
    std::shared_ptr<SaveLastSelectedUseCase> saveLastSelected;
    std::shared_ptr<SaveRecommendedUseCase> saveRecommended;
    std::shared_ptr<FetchCouponsListUseCase> fetchCouponsList;
    std::shared_ptr<SetCouponUseCase> setCoupon;
    std::shared_ptr<FetchHealthcheckUseCase> fetchHealthcheck;
    std::shared_ptr<FetchServerSpeedtestUseCase> fetchServerSpeedtest;
    std::shared_ptr<FetchVpnCountriesUseCase> fetchVpnCountries;
    std::shared_ptr<FetchVpnServersUseCase> fetchVpnServers;
    std::shared_ptr<SetFavouritesServerUseCase> setFavouritesServer;
    std::shared_ptr<SetVpnConfigUseCase> setVpnConfig;
    std::shared_ptr<SetVpnDisconnectUseCase> setVpnDisconnect;
    std::shared_ptr<FetchLocalizationUseCase> fetchLocalization;
    // A use case added to the bundle needs its include, a member whose type is not yet in the
    // list, and a visit call in forEach at the same position.
    std::shared_ptr<UpdateLocalizationUseCase> updateLocalization;

    // New instances of every use case the domain registration put in the locator.
    static AppUseCases fromLocator(ServiceLocator& locator);

    // The part the VPN services reach, the same instances.
    VpnUseCases vpn() const;

    // Calls the visitor once for each member, in declaration order. It passes the pointer itself
    // by non-const reference, so the visitor can assign it, as fromLocator does. The visitor must
    // accept every shared_ptr type in the list, which in practice means a generic lambda. It is
    // called again and again, so it is used as an lvalue and not forwarded.
    template <typename Visitor>
    void forEach(Visitor&& visit)
    {
        // This is also the order of filling: the locator is asked for FetchDeviceSessionsUseCase
        // first and for UpdateLocalizationUseCase last. An exception from a lookup leaves
        // fromLocator before a half-filled bundle can be returned.
        visit(fetchDeviceSessions);
        visit(deleteDeviceSession);
        visit(deleteOtherDeviceSessions);
        visit(registerPushDevice);
        visit(fetchSpParam);
        visit(saveSpParam);
        visit(fetchFaqList);
        visit(fetchIsAuth);
        visit(requestLogout);
        visit(deleteAccount);
        visit(fetchPersonalInfo);
        visit(fetchTrafficQuota);
        visit(fetchConnectionHistory);
        visit(fetchInviteUsers);
        visit(fetchUser);
        visit(fetchContent);
        // For this call the visitor's U is deduced as FetchActiveUserPlan, and that is the type
        // fromLocator asks the locator for.
        visit(fetchActiveUserPlan);
        visit(updateSubscriptionAutoRenewal);
        visit(recoveryPassword);
        visit(createTicket);
        visit(fetchTicketDetail);
        visit(fetchTicketMessages);
        visit(fetchTickets);
        visit(sendMessageToTicket);
        visit(fetchAutoConnect);
        visit(fetchKillSwitch);
        visit(fetchLastConnectedServer);
        visit(fetchLastSelectedServer);
        // When vpn() fills a target of type FetchLastSelectedUseCase, this call matches and the
        // one before it does not, because the comparison is for exactly the same type.
        visit(fetchLastSelected);
        visit(fetchRecommended);
        visit(saveAutoConnect);
        visit(saveKillSwitch);
        visit(saveLastConnectedServer);
        visit(saveLastSelectedServer);
        visit(saveLastSelected);
        visit(saveRecommended);
        visit(fetchCouponsList);
        visit(setCoupon);
        visit(fetchHealthcheck);
        visit(fetchServerSpeedtest);
        visit(fetchVpnCountries);
        visit(fetchVpnServers);
        visit(setFavouritesServer);
        visit(setVpnConfig);
        visit(setVpnDisconnect);
        visit(fetchLocalization);
        // Forgetting a call compiles without complaint: the member stays null after fromLocator,
        // and vpn() has no way to find it.
        visit(updateLocalization);
    }
};

}  // namespace tavix
