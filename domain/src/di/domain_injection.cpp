/*
 * Fills a service locator with factories, so that callers can ask for a use case without knowing
 * which repository it works on. A template covers the use cases that need one repository, which it
 * finds through a type nested in the use case; the one that needs two is registered by hand at the
 * end. Registration itself builds no use case and looks up no repository, since both happen inside
 * the stored lambdas. Those lambdas keep a reference to the locator, so it must stay alive for as
 * long as its factories can run. DomainConfig::config() calls this with the default locator.
 */
#include "domain/src/di/domain_injection.h"

#include "domain/src/use_cases/app_config/fetch_app_config_use_case.h"
#include "domain/src/use_cases/auth/fetch_is_auth_use_case.h"
#include "domain/src/use_cases/auth/fetch_sp_param_use_case.h"
#include "domain/src/use_cases/auth/fetch_username_use_case.h"
#include "domain/src/use_cases/auth/forgot_password_use_case.h"
#include "domain/src/use_cases/auth/request_login_use_case.h"
#include "domain/src/use_cases/auth/request_logout_use_case.h"
#include "domain/src/use_cases/auth/request_registration_use_case.h"
#include "domain/src/use_cases/auth/save_sp_param_use_case.h"
#include "domain/src/use_cases/catalog/fetch_content_use_case.h"
#include "domain/src/use_cases/client_log/clear_client_logs_use_case.h"
#include "domain/src/use_cases/client_log/read_client_log_buffer_use_case.h"
#include "domain/src/use_cases/client_log/read_client_log_device_id_use_case.h"
#include "domain/src/use_cases/client_log/save_client_log_use_case.h"
#include "domain/src/use_cases/client_log/send_client_logs_use_case.h"
#include "domain/src/use_cases/endpoint/endpoint_use_case.h"
#include "domain/src/use_cases/main/change_language_use_case.h"
#include "domain/src/use_cases/main/fetch_faq_list_use_case.h"
#include "domain/src/use_cases/main/fetch_localization_use_case.h"
#include "domain/src/use_cases/main/fetch_vpn_countries_use_case.h"
#include "domain/src/use_cases/main/update_localization_use_case.h"
#include "domain/src/use_cases/user/create_ticket_use_case.h"
#include "domain/src/use_cases/user/delete_account_use_case.h"
#include "domain/src/use_cases/user/delete_device_session_use_case.h"
#include "domain/src/use_cases/user/delete_other_device_sessions_use_case.h"
#include "domain/src/use_cases/user/delete_push_device_use_case.h"
#include "domain/src/use_cases/user/fetch_active_user_plan_use_case.h"
#include "domain/src/use_cases/user/fetch_auto_connect_use_case.h"
#include "domain/src/use_cases/user/fetch_connection_history_use_case.h"
#include "domain/src/use_cases/user/fetch_coupons_list_use_case.h"
#include "domain/src/use_cases/user/fetch_device_sessions_use_case.h"
#include "domain/src/use_cases/user/fetch_invite_users_use_case.h"
#include "domain/src/use_cases/user/fetch_kill_switch_use_case.h"
#include "domain/src/use_cases/user/fetch_last_connected_server_use_case.h"
#include "domain/src/use_cases/user/fetch_last_selected_server_use_case.h"
#include "domain/src/use_cases/user/fetch_last_selected_use_case.h"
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
#include "domain/src/use_cases/user/save_last_selected_server_use_case.h"
#include "domain/src/use_cases/user/save_last_selected_use_case.h"
#include "domain/src/use_cases/user/save_recommended_use_case.h"
#include "domain/src/use_cases/user/send_message_to_ticket_use_case.h"
#include "domain/src/use_cases/user/set_coupon_use_case.h"
#include "domain/src/use_cases/user/update_subscription_auto_renewal_use_case.h"
#include "domain/src/use_cases/user/update_ticket_use_case.h"
#include "domain/src/use_cases/vpn/fetch_connection_count_use_case.h"
#include "domain/src/use_cases/vpn/fetch_healthcheck_use_case.h"
#include "domain/src/use_cases/vpn/fetch_server_speedtest_use_case.h"
#include "domain/src/use_cases/vpn/fetch_vpn_servers_use_case.h"
#include "domain/src/use_cases/vpn/set_favourites_server_use_case.h"
#include "domain/src/use_cases/vpn/set_vpn_config_use_case.h"
#include "domain/src/use_cases/vpn/set_vpn_disconnect_use_case.h"

#include <memory>

namespace tavix {

namespace {

// UseCase must have a nested type Repository and a constructor that takes what the locator returns
// for that type. A use case without either is rejected by the compiler at its line in the list
// below. A repository that nobody registered is different: nothing here notices it, and it first
// matters when the use case is requested.
template <typename UseCase>
void registerUseCase(ServiceLocator& locator)
{
    // The captured reference binds to the locator itself, not to this function's parameter, so the
    // lambda remains valid after the return. Each run looks the repository up again and builds a
    // new object, so a repository registered after this call is still found.
    locator.registerFactory<UseCase>(
        [&locator] { return std::make_shared<UseCase>(locator.get<typename UseCase::Repository>()); });
}

}  // namespace

// To add a use case with one repository, include its header and add a line to the list; with more
// than one, follow the lambda at the end. The lines do not depend on each other, because each
// factory asks for its repository and not for another use case. Every type appears once in the
// list.
ServiceLocator& configureDomainInjection(ServiceLocator& locator)
{
    registerUseCase<FetchIsAuthUseCase>(locator);
    registerUseCase<FetchUsernameUseCase>(locator);
    registerUseCase<ForgotPasswordUseCase>(locator);
    registerUseCase<RequestLoginUseCase>(locator);
    registerUseCase<RequestLogoutUseCase>(locator);
    registerUseCase<RequestRegistrationUseCase>(locator);
    registerUseCase<FetchContentUseCase>(locator);
    registerUseCase<DeleteAccountUseCase>(locator);
    registerUseCase<DeleteDeviceSessionUseCase>(locator);
    registerUseCase<DeleteOtherDeviceSessionsUseCase>(locator);
    registerUseCase<DeletePushDeviceUseCase>(locator);
    // This class has no UseCase suffix, unlike the others here, and the type named in this line is
    // the one that callers must request.
    registerUseCase<FetchActiveUserPlan>(locator);
    registerUseCase<FetchAutoConnectUseCase>(locator);
    registerUseCase<FetchDeviceSessionsUseCase>(locator);
    registerUseCase<FetchKillSwitchUseCase>(locator);
    registerUseCase<FetchLastConnectedServerUseCase>(locator);
    registerUseCase<FetchLastSelectedServerUseCase>(locator);
    registerUseCase<FetchLastSelectedUseCase>(locator);
    registerUseCase<FetchPersonalInfoUseCase>(locator);
    registerUseCase<FetchRecommendedUseCase>(locator);
    registerUseCase<FetchTrafficQuotaUseCase>(locator);
    registerUseCase<FetchUserUseCase>(locator);
    registerUseCase<RegisterPushDeviceUseCase>(locator);
    registerUseCase<SaveAutoConnectUseCase>(locator);
    registerUseCase<SaveKillSwitchUseCase>(locator);
    registerUseCase<SaveLastConnectedServerUseCase>(locator);
    registerUseCase<SaveLastSelectedServerUseCase>(locator);
    registerUseCase<SaveLastSelectedUseCase>(locator);
    registerUseCase<SaveRecommendedUseCase>(locator);
    registerUseCase<UpdateSubscriptionAutoRenewalUseCase>(locator);
    registerUseCase<FetchServerSpeedtestUseCase>(locator);
    registerUseCase<FetchConnectionCountUseCase>(locator);
    registerUseCase<FetchHealthcheckUseCase>(locator);
    registerUseCase<FetchVpnServersUseCase>(locator);
    registerUseCase<SetFavouritesServerUseCase>(locator);
    registerUseCase<SetVpnConfigUseCase>(locator);
    registerUseCase<SetVpnDisconnectUseCase>(locator);
    registerUseCase<ClearClientLogsUseCase>(locator);
    registerUseCase<ReadClientLogBufferUseCase>(locator);
    registerUseCase<ReadClientLogDeviceIdUseCase>(locator);
    registerUseCase<SaveClientLogUseCase>(locator);
    registerUseCase<SendClientLogsUseCase>(locator);
    registerUseCase<FetchLocalizationUseCase>(locator);
    registerUseCase<UpdateLocalizationUseCase>(locator);
    registerUseCase<FetchSpParamUseCase>(locator);
    registerUseCase<SaveSpParamUseCase>(locator);
    registerUseCase<FetchFaqListUseCase>(locator);
    registerUseCase<ChangeLanguageUseCase>(locator);
    registerUseCase<FetchVpnCountriesUseCase>(locator);
    registerUseCase<FetchAppConfigUseCase>(locator);
    registerUseCase<FetchCouponsListUseCase>(locator);
    registerUseCase<SetCouponUseCase>(locator);
    registerUseCase<CreateTicketUseCase>(locator);
    registerUseCase<FetchTicketDetailUseCase>(locator);
    registerUseCase<FetchTicketMessagesUseCase>(locator);
    registerUseCase<FetchTicketsUseCase>(locator);
    registerUseCase<SendMessageToTicketUseCase>(locator);
    registerUseCase<UpdateTicketUseCase>(locator);
    registerUseCase<FetchConnectionHistoryUseCase>(locator);
    registerUseCase<FetchInviteUsersUseCase>(locator);
    registerUseCase<RecoveryPasswordUseCase>(locator);
    // Written out because the template passes exactly one repository to the constructor. The same
    // rules hold: the locator is captured by reference, and nothing is looked up until the lambda
    // runs.
    locator.registerFactory<EndpointUseCase>([&locator] {
        // C++ leaves the order of these two lookups open, so neither repository's creation may
        // count on the other having gone first.
        return std::make_shared<EndpointUseCase>(locator.get<EndpointRepository>(),
                                                 locator.get<EndpointConnectionRepository>());
    });
    // The same object that was passed in, so a caller can go on registering or looking up on the
    // result.
    return locator;
}

}  // namespace tavix
