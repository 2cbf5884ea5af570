/*
 * Runs one set of value checks over a list of entity types: copying, equality, hashing, use in a
 * QSet and the start of the text form. The test body is compiled once per listed type, so an
 * entity that lacks operator==, qHash, toString() or typeName breaks the build instead of a test
 * run.
 */
#include "domain/src/entity/agreement_model.h"
#include "domain/src/entity/app_config.h"
#include "domain/src/entity/auth_response_model.h"
#include "domain/src/entity/client_log_app_info.h"
#include "domain/src/entity/client_log_buffer.h"
#include "domain/src/entity/client_log_record.h"
#include "domain/src/entity/connection_history_model.h"
#include "domain/src/entity/coupon_model.h"
#include "domain/src/entity/device_session_model.h"
#include "domain/src/entity/faq_model.h"
#include "domain/src/entity/invite_user_model.h"
#include "domain/src/entity/message_model.h"
#include "domain/src/entity/pagination_model.h"
#include "domain/src/entity/personal_info_model.h"
#include "domain/src/entity/server_model.h"
#include "domain/src/entity/speedtest_model.h"
#include "domain/src/entity/ticket_model.h"
#include "domain/src/entity/traffic_quota_model.h"
#include "domain/src/entity/user_detail_model.h"
#include "domain/src/entity/vpn_config_model.h"

#include <QSet>

#include <gtest/gtest.h>

namespace tavix {
namespace {

// Every entity can key a hash set: equal values hash alike, and the text form names the type.
template <typename T>
class EntityValue : public ::testing::Test {};

using Entities = ::testing::Types<
    AgreementModel, AgreementTranslationModel, AppLinksConfig, AppLogsConfig, AppUpdateConfig, AuthResponseModel,
    CachedAppConfig, ClientLogAppInfo, ClientLogBuffer, ClientLogBufferEntry, ClientLogRecord, ConnectionHistoryModel,
    ConnectionHistoryQueryModel, CouponModel, DeviceSessionModel, FaqModel, FeatureModel, InviteUserModel,
    MessageModel, PaginationModel<ServerModel>, PersonalInfoModel, RemoteAppConfig, ServerCountryModel, ServerModel,
    SpeedtestModel, SubDurationModel, SubscriptionGroupModel, SubscriptionOptionModel, TicketModel, TrafficQuotaModel,
    TranslationModel, UserDetailModel, UserPlanModel, VpnConfigModel>;
// A new entity is covered once it is added to the list by hand. A template such as PaginationModel
// needs a concrete instance there.
TYPED_TEST_SUITE(EntityValue, Entities);

TYPED_TEST(EntityValue, EmptyValuesAreEqualHashAlikeAndNameTheirType)
{
    // Empty braces value-initialize the entity, so the type must be default constructible.
    const TypeParam a{};
    const TypeParam b = a;
    EXPECT_EQ(a, b);
    // The same non-zero seed goes to both calls, since hashes are comparable only under equal
    // seeds.
    EXPECT_EQ(qHash(a, 7), qHash(b, 7));
    EXPECT_EQ(QSet<TypeParam>({a, b}).size(), 1);
    // The bracket is part of the check, so a type whose name merely begins with typeName doesn't
    // pass.
    EXPECT_TRUE(a.toString().startsWith(QString::fromLatin1(TypeParam::typeName) + QLatin1Char('(')));
}

}  // namespace
}  // namespace tavix
