// The referral page's computations: the partner link, where the add control sits, the copy
// feedback on the fake clock and where the income popover stands in the window.
#include "tavix_app/app/app_config/app_config_service.h"
#include "tavix_app/app/app_config/app_config_store.h"
#include "tavix_app/app/settings/referral_field_state.h"
#include "tavix_app/app/settings/referral_income_geometry.h"
#include "tavix_app/app/settings/referral_link.h"
#include "tavix_app/app/settings/referral_page_model.h"

#include "domain/src/use_cases/app_config/fetch_app_config_use_case.h"
#include "domain/src/use_cases/client_log/read_client_log_device_id_use_case.h"
#include "domain/testing/mock_app_config_repository.h"
#include "domain/testing/mock_client_log_repository.h"
#include "domain/testing/ready_task.h"
#include "shared/testing/support/async_test.h"
#include "shared/testing/support/fake_timer_service.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace tavix;
using namespace std::chrono_literals;
using tavix::testing::FakeTimerService;
using tavix::testing::ReturnTask;
using ::testing::_;
using ::testing::NiceMock;

namespace {

using FetchResult = Either<std::optional<CachedAppConfig>>;

// Builds a real configuration store over mocked repositories. Nothing is cached, so the store has
// a configuration only after a test calls configure(); a test that skips it sees the store empty.
class ReferralLinkTest : public ::testing::Test {
protected:
    ReferralLinkTest()
    {
        ON_CALL(*logs, readDeviceId()).WillByDefault(ReturnTask(Either<QString>(QStringLiteral("dev-1"))));
        ON_CALL(*repository, readCached(_, _, _)).WillByDefault(ReturnTask(std::optional<CachedAppConfig>()));
    }

    // Makes the repository answer with a configuration holding this sign-up link and waits until
    // the store has read it.
    void configure(std::optional<QString> signUp)
    {
        CachedAppConfig cached;
        cached.config.ttl = 3600s;
        cached.config.links.signUp = std::move(signUp);
        // The time comes from the same fake clock the store uses, so the configuration is new by
        // the store's own reckoning.
        cached.fetchedAt = timers.now();
        ON_CALL(*repository, fetch(_, _, _)).WillByDefault(ReturnTask(FetchResult(cached)));
        // The clock stands still in these tests, so the configuration of the previous table row is
        // still within its 3600 s. It is dropped first so that the refresh takes up the new reply.
        store.invalidate();
        tavix::testing::await(store.refresh());
    }

    FakeTimerService timers;
    std::shared_ptr<NiceMock<tavix::testing::MockAppConfigRepository>> repository =
        std::make_shared<NiceMock<tavix::testing::MockAppConfigRepository>>();
    std::shared_ptr<NiceMock<tavix::testing::MockClientLogRepository>> logs =
        std::make_shared<NiceMock<tavix::testing::MockClientLogRepository>>();
    std::shared_ptr<AppConfigService> service = std::make_shared<AppConfigService>(
        std::make_shared<FetchAppConfigUseCase>(repository), std::make_shared<ReadClientLogDeviceIdUseCase>(logs),
        []() { return AppConfigService::PackageInfo{QStringLiteral("1.5.1"), QStringLiteral("151")}; });
    AppConfigStore store{service, timers};
};

// A parameter keeps the place where its key first stood: lang=en&x=1&lang=ru becomes lang=ru&x=1,
// and refCode=OLD is replaced where it was, while a new code goes to the end. Once a configuration
// exists, a missing, empty, plain http or credential-bearing sign-up link gives no link at all,
// although a valid panel address is passed too.
TEST_F(ReferralLinkTest, ConfiguredSignUpLinkGainsTheCode)
{
    struct Case {
        std::optional<QString> signUp;
        const char* code;
        const char* want;  // "": no link
    };
    const Case cases[] = {
        {QStringLiteral("https://tavix.example/signup"), "AB12", "https://tavix.example/signup?refCode=AB12"},
        // Other parameters stay (one value per key, the later one), an old code is replaced.
        {QStringLiteral("https://tavix.example/signup?lang=en&x=1&lang=ru"), "AB12",
         "https://tavix.example/signup?lang=ru&x=1&refCode=AB12"},
        {QStringLiteral("https://tavix.example/signup?refCode=OLD&utm=app"), "NEW", "https://tavix.example/signup?refCode=NEW&utm=app"},
        // The code is encoded, '+' too.
        {QStringLiteral("https://tavix.example/signup"), "a+b c&d=e", "https://tavix.example/signup?refCode=a%2Bb%20c%26d%3De"},
        {QStringLiteral("http://tavix.example/signup"), "AB12", ""},
        {QStringLiteral("https://user:pw@tavix.example/signup"), "AB12", ""},
        {QStringLiteral(""), "AB12", ""},
        {std::nullopt, "AB12", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.signUp.value_or(QStringLiteral("<absent>")).toStdString());
        configure(c.signUp);
        const std::optional<QUrl> link =
            ReferralLink::partnerLink(store, QStringLiteral("https://panel.tavix.example"), QString::fromLatin1(c.code));
        // No link and an empty address both turn into an empty string here, so this comparison
        // does not tell them apart.
        EXPECT_EQ(link ? link->toString(QUrl::FullyEncoded) : QString(), QString::fromLatin1(c.want));
    }
}

// configure() is not called, so the link is built from the panel's address. Only its origin is
// used: /some/path?q=1 gives way to the fixed sign-up path. An empty or plain http panel address
// gives no link.
TEST_F(ReferralLinkTest, WithoutAConfigurationThePanelsSignUpPage)
{
    EXPECT_EQ(ReferralLink::partnerLink(store, QStringLiteral("https://panel.tavix.example/some/path?q=1"), "AB12")
                  .value_or(QUrl())
                  .toString(QUrl::FullyEncoded),
              "https://panel.tavix.example/authentication/signup?refCode=AB12");
    EXPECT_EQ(ReferralLink::partnerLink(store, QString(), "AB12"), std::nullopt);
    EXPECT_EQ(ReferralLink::partnerLink(store, QStringLiteral("http://panel.tavix.example"), "AB12"), std::nullopt);
    // The text for display is not encoded, while in the link itself the same '+' becomes %2B.
    EXPECT_EQ(ReferralLink::displayText("a+b"), "?refCode=a+b");
}

TEST_F(ReferralLinkTest, PageModelOffersNoLinkWithoutACode)
{
    ReferralPageModel model;
    // The store alone is not enough, since the code comes from the user.
    model.setAppConfigStoreObject(&store);
    EXPECT_EQ(model.partnerLink(), "");  // no user, no code
}

// With no coupon the control stands on the title, with one to four on the last field, and with
// five nowhere. For three coupons that is the field with index 2, that is count - 1.
TEST(ReferralCoupons, OneAddControlBelowFiveCoupons)
{
    struct Case {
        int count;
        bool onTitle;
        int fieldWithAdd;  // -1: none
    };
    const Case cases[] = {{0, true, -1}, {1, false, 0}, {3, false, 2}, {4, false, 3}, {5, false, -1}};
    for (const Case& c : cases) {
        EXPECT_EQ(ReferralPageModel::addOnTitle(c.count), c.onTitle) << c.count;
        for (int i = 0; i < c.count; ++i) {
            EXPECT_EQ(ReferralPageModel::addOnField(i, c.count), i == c.fieldWithAdd) << c.count << " field " << i;
        }
    }
    // Thousands are separated by a no-break space and decimals by a comma, with two decimals even
    // when the amount has one.
    EXPECT_EQ(ReferralPageModel::reward(1234.5), QStringLiteral("1\u00A0234,50"));
}

TEST(ReferralField, CopiedForTwoSecondsAndTapsMeanwhileDoNothing)
{
    FakeTimerService timers;
    QStringList clipboard;
    auto field = std::make_unique<ReferralFieldState>(timers, [&](const QString& text) { clipboard << text; });

    field->copy(QStringLiteral("https://tavix.example/signup?refCode=AB12"));
    EXPECT_EQ(clipboard, QStringList{"https://tavix.example/signup?refCode=AB12"});
    EXPECT_TRUE(field->copied());

    // Ignored as a whole: the clipboard keeps the first text.
    field->copy(QStringLiteral("again"));
    EXPECT_EQ(clipboard.size(), 1);
    timers.advance(1999ms);
    EXPECT_TRUE(field->copied());
    // The feedback ends at exactly 2000 ms, having still been on at 1999 ms.
    timers.advance(1ms);
    EXPECT_FALSE(field->copied());

    field->copy(QStringLiteral("second"));
    EXPECT_EQ(clipboard.size(), 2);
    // Three calls were made but only two took effect; the ignored one is not counted.
    EXPECT_EQ(field->copyCount(), 2);
    // A field removed during the feedback leaves nothing behind to run.
    field.reset();
    // This is when the second copy's feedback would end. A timer still on the clock would now call
    // into the destroyed field.
    timers.advance(2s);
}

TEST(ReferralIncomeGeometryTest, StaysInsideTheWindowAndPointsAtTheAnchor)
{
    struct Case {
        const char* name;
        QSizeF window;
        double top, bottom;
        QRectF anchor;
        ReferralIncomeGeometry want;
    };
    // The expected values are left, top, width, arrow offset and greatest height. For "free", left
    // is 510 + 36 - 400 = 146, top is 120 + 10 = 130, the arrow is at 510 - 10 - 146 = 354 and the
    // height is 666 - 16 - 130 = 520. Left is kept 16 from both window edges and the arrow between
    // 20 and width - 40. In "insets" the top would be 20 but is held 8 below the inset of 30, at
    // 38; in "narrow" the width shrinks to 300 - 32 = 268.
    const Case cases[] = {
        // Right edge 36 right of the anchor point (510, 120); the tip x + a + 10 is at 510.
        {"free", {890, 666}, 0, 0, {500, 100, 20, 20}, {146, 130, 400, 354, 520}},
        {"left edge", {890, 666}, 0, 0, {10, 100, 20, 20}, {16, 130, 400, 20, 520}},
        {"right edge", {890, 666}, 0, 0, {860, 100, 20, 20}, {474, 130, 400, 360, 520}},
        // Low: moved up so 180 stay below its top.
        {"low", {890, 666}, 0, 0, {500, 600, 20, 20}, {146, 486, 400, 354, 164}},
        {"insets", {890, 666}, 30, 40, {500, 0, 20, 10}, {146, 38, 400, 354, 572}},
        {"narrow", {300, 400}, 0, 0, {150, 50, 20, 20}, {16, 80, 268, 134, 304}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ReferralIncomeGeometry::compute(c.window, c.top, c.bottom, c.anchor), c.want) << c.name;
    }
    // The arrow points at the anchor while it lies 30 to w - 30 from the popover's left edge.
    for (double ax : {46.0, 100.0, 400.0, 844.0}) {
        // The outer anchors are the limits of that range: with the popover at 16 the nearest point
        // is 16 + 30 = 46, and with it at 474 the farthest is 474 + 400 - 30 = 844.
        const auto g = ReferralIncomeGeometry::compute({890, 666}, 0, 0, QRectF(ax - 5, 100, 10, 10));
        EXPECT_DOUBLE_EQ(g.x + g.arrowOffset + 10, ax) << ax;
        EXPECT_GE(g.x, 16);
        EXPECT_LE(g.x + g.width, 890 - 16);
    }
}

}  // namespace
