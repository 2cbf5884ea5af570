/*
 * Checks how AppVpnUiFeedback turns text keys into localized strings and passes snack bars, remote
 * errors and confirmations on to NavigationService. The table test calls the static textOf
 * directly on the English and Russian tables. The fixture tests load Russian into the shared
 * LocalizationScope and drive one feedback object, whose answers depend on whether an overlay host
 * is attached to the navigation. With a host attached, the results are read back from the
 * navigation object's snack bar state and dialog list.
 */
#include "tavix_app/app/common_ui/app_vpn_ui_feedback.h"

#include "shared/testing/support/async_test.h"
#include "shared/testing/support/fake_timer_service.h"
#include "tavix_app/app/logic/navigation_service.h"
#include "tavix_app/l10n/app_localizations_en.h"
#include "tavix_app/l10n/app_localizations_ru.h"
#include "tavix_app/l10n/localization_scope.h"

#include <QLocale>
#include <gtest/gtest.h>

using namespace tavix;
using tavix::testing::Started;

namespace {

TEST(AppVpnUiFeedbackText, KeysOfEveryKindAreFilledInOrder)
{
    const AppLocalizationsEn en;
    const AppLocalizationsRu ru;
    struct Case {
        const char* name;
        const AppLocalizations* table;
        QString key;
        QStringList arguments;
        std::optional<QString> expected;
    };
    // Arguments arrive as strings whatever type the text takes. For the plural case "22" has to
    // become a number first, because Russian chooses the form by the last digits: 22 is declined
    // like 2, not like 20 or 25. A wrong key or a wrong argument count gives nullopt instead of a
    // half-filled text.
    const std::vector<Case> cases = {
        {"constant", &en, QStringLiteral("hoursShort"), {}, en.hoursShort()},
        {"text argument", &en, QStringLiteral("dailyTrafficLimitExceeded"), {QStringLiteral("500")},
         en.dailyTrafficLimitExceeded(QStringLiteral("500"))},
        {"any argument", &en, QStringLiteral("firstConnectDialogMessage"), {QStringLiteral("Riga")},
         en.firstConnectDialogMessage(QStringLiteral("Riga"))},
        {"two arguments", &en, QStringLiteral("partnerLinkText"), {QStringLiteral("c1"), QStringLiteral("h")},
         en.partnerLinkText(QStringLiteral("c1"), QStringLiteral("h"))},
        {"int argument picks the plural", &ru, QStringLiteral("subscriptionDaysRemaining"), {QStringLiteral("22")},
         ru.subscriptionDaysRemaining(22)},
        {"unknown key", &en, QStringLiteral("noSuchKey"), {}, std::nullopt},
        {"argument count differs", &en, QStringLiteral("partnerLinkText"), {QStringLiteral("c1")}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(AppVpnUiFeedback::textOf(*c.table, c.key, c.arguments), c.expected);
    }
}

class AppVpnUiFeedbackTest : public ::testing::Test {
protected:
    // The loaded language is shared by the whole process, so TearDown has to reset it or later
    // tests would start in Russian.
    void SetUp() override { LocalizationScope::instance().load(QLocale(QStringLiteral("ru"))); }
    void TearDown() override { LocalizationScope::instance().reset(); }

    tavix::testing::FakeTimerService timers;
    // Declaration order matters: navigation is built from timers and feedback from navigation, and
    // they are destroyed in reverse.
    NavigationService navigation{timers, nullptr};
    AppVpnUiFeedback feedback{navigation};
    QObject host;
};

TEST_F(AppVpnUiFeedbackTest, WithoutAScreenNothingIsShownAndConfirmAnswersNo)
{
    feedback.showSnackBar(QStringLiteral("hoursShort"));
    EXPECT_FALSE(navigation.snackBarVisible());
    // The answer is there at once: with no screen there is no dialog to wait for, so the caller
    // gets false instead of a task that never ends.
    Started<bool> answer(feedback.confirm(DialogRequest{}));
    ASSERT_TRUE(answer.done());
    EXPECT_FALSE(answer.value());
    EXPECT_EQ(feedback.parseRemoteError(RemoteException::noInternet, QStringLiteral("hoursShort")), std::nullopt);
    EXPECT_EQ(feedback.languageCode(), QStringLiteral("RU"));
}

TEST_F(AppVpnUiFeedbackTest, OnAScreenTheCurrentLanguagesTextsAreShown)
{
    // The property is set before attaching, so the plain QObject already counts as a usable
    // overlay when navigation gets it.
    host.setProperty("ready", true);
    navigation.attachOverlayHost(&host);
    feedback.showSnackBar(QStringLiteral("errorNoInternetTitle"), {}, false);
    EXPECT_EQ(navigation.snackBarMessage(), AppLocalizations::of()->errorNoInternetTitle());
    EXPECT_FALSE(navigation.snackBarIsError());
    // For an unknown kind the text comes from the fallback key passed by the caller, looked up in
    // the loaded language.
    EXPECT_EQ(feedback.parseRemoteError(RemoteException(RemoteExceptionKind::unknown), QStringLiteral("hoursShort")),
              AppLocalizations::of()->hoursShort());

    Started<bool> answer(feedback.confirm(DialogRequest{QStringLiteral("ConfirmationAlertDialog"), {}, true}));
    const QVariantList dialogs = navigation.dialogs();
    ASSERT_EQ(dialogs.size(), 1);
    // Closing the session with true plays the user's choice, and the waiting confirm task finishes
    // with that same value.
    qobject_cast<DialogSession*>(dialogs.first().value<QObject*>())->close(true);
    ASSERT_TRUE(answer.done());
    EXPECT_TRUE(answer.value());
}

}  // namespace
