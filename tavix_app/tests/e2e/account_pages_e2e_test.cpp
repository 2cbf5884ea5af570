// The personal menu's account pages driven end to end: devices, the connection history with its
// period picker, and the referral programme.
#include "tavix_app/tests/e2e/app_driver.h"
#include "tavix_app/tests/e2e/flow_steps.h"

#include <QGuiApplication>
#include <QClipboard>
#include <QJsonArray>
#include <QJsonObject>
#include <QLocale>
#include <QPair>
#include <QQuickItem>
#include <QSet>
#include <gtest/gtest.h>

#include <algorithm>

namespace {

using tavix::e2e::AppDriver;
using namespace tavix::e2e;

// Both macros must expand to string literals for QStringLiteral. The device test signs in with
// this pair once more and the referral test names the user as inviter, so it has to be the account
// signInWithDemoAccount() uses.
const QString demoUser = QStringLiteral(TAVIX_STANDIN_DEMO_USERNAME);
const QString demoPassword = QStringLiteral(TAVIX_STANDIN_DEMO_PASSWORD);

// Opens the personal menu from the sidebar and one of its entries.
void openPersonalEntry(AppDriver& app, MenuEntry entry, const QString& location, const QString& page)
{
    // An ASSERT that fails inside a helper leaves just that helper, so this wrapper is needed to
    // stop here, and callers wrap this function in the same way. The location is awaited before
    // the page item because the two need not appear together.
    ASSERT_NO_FATAL_FAILURE(openMenuEntry(app, SidebarEntry::personalSettings, entry));
    ASSERT_TRUE(app.waitForLocation(location));
    ASSERT_NE(app.waitFor(page), nullptr);
}

// The program follows the system's language: these flows also run in a Russian system, for the
// screenshots.
QString uiLanguage()
{
    // Any system language other than Russian gives the English table, so on a German system the
    // texts are compared with "en".
    return QLocale::system().language() == QLocale::Russian ? QStringLiteral("ru") : QStringLiteral("en");
}

int visibleCount(AppDriver& app, const QString& prefix)
{
    // Counts by the start of the name: a prefix has to be long enough not to fit other items. The
    // trailing underscore in "deviceSessionCard_" serves that.
    return int(app.findVisibleStartingWith(prefix).size());
}

QQuickItem* child(QQuickItem* parent, const QString& name)
{
    // Looks through all levels of QObject children. A null parent gives null, so a lookup of a
    // missing card can be passed straight in, but the result must be checked or known to exist
    // before it is used.
    return parent ? parent->findChild<QQuickItem*>(name) : nullptr;
}

// The auto-renewal changes the program sent, oldest first: the plan's path and the asked value.
QList<QPair<QString, bool>> autoRenewalRequests(AppDriver& app)
{
    // Built from the service's record of what arrived, whatever the answer was: a refused or a
    // held change is listed like an accepted one. A body without "auto_renewal" would read as
    // false.
    QList<QPair<QString, bool>> sent;
    for (const QJsonValue& value : app.service().requests()) {
        const QJsonObject request = value.toObject();
        const QString path = request.value(QStringLiteral("path")).toString();
        if (request.value(QStringLiteral("method")).toString() == u"PATCH" && path.startsWith(u"/api/user_subscription/")) {
            const QJsonObject body = request.value(QStringLiteral("body")).toObject();
            sent.append({path, body.value(QStringLiteral("auto_renewal")).toBool()});
        }
    }
    return sent;
}

TEST(AccountPagesFlow, DevicesRemoveOneThenSignOutAllAgainstAHungReplyThenForReal)
{
    AppDriver app;
    app.start();
    ASSERT_NO_FATAL_FAILURE(signInWithDemoAccount(app));
    // A second sign-in elsewhere, besides the seeded Firefox session.
    ASSERT_EQ(app.service()
                  .call("POST", QStringLiteral("/api/auth/login"),
                        QJsonObject{{QStringLiteral("username"), demoUser}, {QStringLiteral("password"), demoPassword}})
                  .status,
              200);
    ASSERT_NO_FATAL_FAILURE(openPersonalEntry(app, MenuEntry::devices, QStringLiteral("/device_sessions"), QStringLiteral("deviceSessionsView")));
    // Three cards: this program's own session, the seeded one and the sign-in made just above.
    ASSERT_TRUE(app.waitUntil([&]() { return visibleCount(app, QStringLiteral("deviceSessionCard_")) == 3; }));
    app.screenshot(QStringLiteral("account_devices"));

    // Remove one: No keeps it, Yes removes it.
    QList<QQuickItem*> removes = app.findVisibleStartingWith(QStringLiteral("deviceSessionRemove"));
    // One fewer than the cards, as the device in use offers no removal.
    ASSERT_EQ(removes.size(), 2);
    app.click(removes.first());
    ASSERT_NE(app.waitFor(QStringLiteral("alertCancel")), nullptr);
    app.screenshot(QStringLiteral("account_devices_remove_dialog"));
    app.click(QStringLiteral("alertCancel"));
    // The next click needs the dialog out of the way, so its end is awaited before the count is
    // checked and the second removal begins.
    ASSERT_TRUE(app.waitUntil([&]() { return app.find(QStringLiteral("alertCancel")) == nullptr; }));
    EXPECT_EQ(visibleCount(app, QStringLiteral("deviceSessionCard_")), 3);
    // The button is looked up again instead of taken from `removes`, since the list may have
    // rebuilt its items meanwhile.
    app.click(app.findVisibleStartingWith(QStringLiteral("deviceSessionRemove")).first());
    ASSERT_NE(app.waitFor(QStringLiteral("alertConfirm")), nullptr);
    app.click(QStringLiteral("alertConfirm"));
    ASSERT_TRUE(app.waitUntil([&]() { return visibleCount(app, QStringLiteral("deviceSessionCard_")) == 2; }));

    // Sign out all against a reply that hangs: the barrier takes the page; released as a 503.
    app.service().addFault(QJsonObject{{QStringLiteral("method"), QStringLiteral("DELETE")},
                                       {QStringLiteral("path"), QStringLiteral("/api/user/sessions")},
                                       {QStringLiteral("hang"), true}});
    app.click(QStringLiteral("deleteOtherSessionsButton"));
    ASSERT_NE(app.waitFor(QStringLiteral("alertConfirm")), nullptr);
    app.click(QStringLiteral("alertConfirm"));
    ASSERT_TRUE(app.waitUntil([&]() { return app.shows(QStringLiteral("deviceSessionsBarrier")); }));
    // The barrier shows that the program is waiting; this count shows that the request has reached
    // the service and is being held, so there is a reply to release below.
    ASSERT_TRUE(app.waitUntil([&]() { return app.service().hungRequests() == 1; }));
    app.screenshot(QStringLiteral("account_devices_barrier"));
    app.click(QStringLiteral("deleteOtherSessionsButton"));  // taken by the barrier
    EXPECT_EQ(app.find(QStringLiteral("alertConfirm")), nullptr);
    // Clearing the faults does two things: it lets the held reply go and it drops the rule, so the
    // sign-out that follows is answered normally.
    app.service().call("DELETE", QStringLiteral("/control/faults"));
    ASSERT_TRUE(app.waitUntil([&]() { return !app.shows(QStringLiteral("deviceSessionsBarrier")); }));
    ASSERT_NE(app.waitFor(QStringLiteral("errorOk")), nullptr);
    app.screenshot(QStringLiteral("account_devices_failed"));
    // Both cards are still there: the failed request took no session off the list.
    EXPECT_EQ(visibleCount(app, QStringLiteral("deviceSessionCard_")), 2);
    app.click(QStringLiteral("errorOk"));
    ASSERT_TRUE(app.waitUntil([&]() { return app.find(QStringLiteral("dialogFrame")) == nullptr; }));

    // And for real: only this device stays.
    app.click(QStringLiteral("deleteOtherSessionsButton"));
    ASSERT_NE(app.waitFor(QStringLiteral("alertConfirm")), nullptr);
    app.click(QStringLiteral("alertConfirm"));
    // Of the three sessions one was removed by hand and this request ends the other one, which
    // leaves the device in use.
    ASSERT_TRUE(app.waitUntil([&]() { return visibleCount(app, QStringLiteral("deviceSessionCard_")) == 1; }));
    EXPECT_TRUE(app.findVisibleStartingWith(QStringLiteral("deviceSessionRemove")).isEmpty());
    app.screenshot(QStringLiteral("account_devices_only_this"));
}

TEST(AccountPagesFlow, HistoryPagesInAppliesAPeriodResetsItAndRecoversFromAFailure)
{
    AppDriver app;
    app.start();
    ASSERT_NO_FATAL_FAILURE(signInWithDemoAccount(app));
    ASSERT_NO_FATAL_FAILURE(
        openPersonalEntry(app, MenuEntry::connectionHistory, QStringLiteral("/connection_history"), QStringLiteral("connectionHistoryView")));
    QQuickItem* list = app.waitFor(QStringLiteral("connectionHistoryList"));
    ASSERT_NE(list, nullptr);
    // The list item can exist before it has rows; a date in the header shows that the first page
    // of the history has arrived.
    ASSERT_TRUE(app.waitUntil([&]() { return list->isVisible() && !app.text(QStringLiteral("connectionHistoryHeaderDate")).isEmpty(); }));
    app.screenshot(QStringLiteral("account_history"));

    // Page 2 comes in as the list nears its end.
    const auto askedForPageTwo = [&]() {
        // Asks the service's record rather than the screen, so a page that was requested but not
        // yet drawn counts. Query values are compared as text, hence "2" and not a number.
        for (const QJsonValue& request : app.service().requests(QStringLiteral("/api/user/connection_history"))) {
            if (request.toObject().value(QStringLiteral("query")).toObject().value(QStringLiteral("page")).toString() == u"2") {
                return true;
            }
        }
        return false;
    };
    // A drag upwards moves towards the end of the list. The loop stops as soon as the request is
    // seen, and 40 drags bound it if it is not.
    for (int i = 0; i < 40 && !askedForPageTwo(); ++i) {
        app.drag(list, QPointF(0, -400));
    }
    // The loop can also end with its last drag just done and the request still on its way, so the
    // wait decides, not the loop.
    ASSERT_TRUE(app.waitUntil(askedForPageTwo));
    // The loading row goes away once the second page has been dealt with, so the screenshot does
    // not catch it half way.
    ASSERT_TRUE(app.waitUntil([&]() { return app.find(QStringLiteral("connectionHistoryLoadingMore")) == nullptr; }));
    app.screenshot(QStringLiteral("account_history_page_two"));

    // A period: the calendar opens the picker; two days of this month, then Apply.
    app.click(QStringLiteral("connectionHistoryCalendar"));
    ASSERT_TRUE(app.waitForLocation(QStringLiteral("/connection_history_period")));
    ASSERT_NE(app.waitFor(QStringLiteral("connectionHistoryPeriodView")), nullptr);
    const QDate today = QDate::currentDate();
    const QDate first(today.year(), today.month(), 1);
    // Days are found by their ISO date in the item name, which does not depend on the language of
    // the calendar.
    app.click(QStringLiteral("calendarDay_") + first.toString(Qt::ISODate));
    app.click(QStringLiteral("calendarDay_") + today.toString(Qt::ISODate));
    // On the 14th the clicks take days 1 and 14 and the label shows a range with " - ". On the 1st
    // both clicks hit the same day and no range is required, which is what the second condition
    // lets through.
    ASSERT_TRUE(app.waitUntil([&]() { return app.text(QStringLiteral("connectionHistoryPeriodLabel")).contains(QStringLiteral(" - ")) || first == today; }));
    app.screenshot(QStringLiteral("account_history_period"));
    app.click(QStringLiteral("connectionHistoryPeriodApply"));
    ASSERT_TRUE(app.waitForLocation(QStringLiteral("/connection_history")));
    // Earlier requests had no period, so the newest one is what counts. The emptiness check comes
    // first because last() needs an element.
    ASSERT_TRUE(app.waitUntil([&]() {
        const QJsonArray sent = app.service().requests(QStringLiteral("/api/user/connection_history"));
        return !sent.isEmpty() && sent.last().toObject().value(QStringLiteral("query")).toObject().contains(QStringLiteral("date_from"));
    }));

    // Reset in the picker stays there and reloads without a period.
    app.click(QStringLiteral("connectionHistoryCalendar"));
    ASSERT_NE(app.waitFor(QStringLiteral("connectionHistoryPeriodView")), nullptr);
    app.click(QStringLiteral("connectionHistoryPeriodReset"));
    ASSERT_TRUE(app.waitUntil([&]() { return app.text(QStringLiteral("connectionHistoryPeriodLabel")) == QStringLiteral("—"); }));
    EXPECT_EQ(app.location(), QStringLiteral("/connection_history_period"));
    app.click(QStringLiteral("app_bar_back"));
    ASSERT_TRUE(app.waitForLocation(QStringLiteral("/connection_history")));

    // A reset whose reload fails: the request handler says so over the picker; back on the
    // history page, with nothing loaded, the error view stands until "Update" loads again.
    app.service().addFault(QJsonObject{{QStringLiteral("path"), QStringLiteral("/api/user/connection_history")},
                                       {QStringLiteral("status"), 503}});
    // The fault names no "times", so it stays for each request to this path until it is cleared.
    // That is what makes the reload after going back fail too, not just the one from the reset.
    app.click(QStringLiteral("connectionHistoryCalendar"));
    ASSERT_NE(app.waitFor(QStringLiteral("connectionHistoryPeriodView")), nullptr);
    app.click(QStringLiteral("connectionHistoryPeriodReset"));
    ASSERT_NE(app.waitFor(QStringLiteral("errorOk")), nullptr);
    app.click(QStringLiteral("errorOk"));
    app.click(QStringLiteral("app_bar_back"));
    ASSERT_TRUE(app.waitForLocation(QStringLiteral("/connection_history")));
    ASSERT_TRUE(app.waitUntil([&]() { return app.shows(QStringLiteral("connectionHistoryError")); }));
    // The page's own reload after its first frame fails as well.
    while (app.waitUntil([&]() { return app.find(QStringLiteral("errorOk")) != nullptr; }, 2000)) {
        // How many error dialogs come up is not fixed here. Each round closes one and waits until
        // its frame is gone; the loop ends when the shorter wait passes without another.
        app.click(QStringLiteral("errorOk"));
        ASSERT_TRUE(app.waitUntil([&]() { return app.find(QStringLiteral("dialogFrame")) == nullptr; }));
    }
    // The error view stands in place of the list, not above it.
    EXPECT_FALSE(app.shows(QStringLiteral("connectionHistoryList")));
    app.screenshot(QStringLiteral("account_history_error"));
    // The fault has to go before the retry is clicked, or the new load would fail like the ones
    // before.
    app.service().call("DELETE", QStringLiteral("/control/faults"));
    app.click(QStringLiteral("error_screen_retry"));
    ASSERT_TRUE(app.waitUntil([&]() { return app.shows(QStringLiteral("connectionHistoryList")); }));
    EXPECT_FALSE(app.shows(QStringLiteral("connectionHistoryError")));
}

TEST(AccountPagesFlow, ReferralsCopyTheLinkAddACouponAndPageInThirtyInvitedUsers)
{
    AppDriver app;
    app.start();
    ASSERT_EQ(app.service()
                  .call("POST", QStringLiteral("/control/users"),
                        QJsonObject{{QStringLiteral("username"), QStringLiteral("friend@tavix.test")},
                                    {QStringLiteral("password"), QStringLiteral("friend-pass-2026")},
                                    {QStringLiteral("count"), 30},
                                    {QStringLiteral("inviter"), demoUser}})
                  .status,
              201);
    ASSERT_NO_FATAL_FAILURE(signInWithDemoAccount(app));
    ASSERT_NO_FATAL_FAILURE(openPersonalEntry(app, MenuEntry::refferals, QStringLiteral("/refferals"), QStringLiteral("referralView")));
    QQuickItem* link = app.waitFor(QStringLiteral("referralLinkField"));
    ASSERT_NE(link, nullptr);
    ASSERT_TRUE(app.waitUntil([&]() { return link->isVisible(); }));
    // With the two that were there before, the account has 32 invited users. At least 25 rows is
    // enough for a first load and leaves room for more to come in by scrolling.
    ASSERT_TRUE(app.waitUntil([&]() { return visibleCount(app, QStringLiteral("referralUserRow")) >= 25; }));
    app.screenshot(QStringLiteral("account_referrals"));

    app.click(child(link, QStringLiteral("referralFieldCopy")));
    // The clipboard may hold something from before, so the wait is for the referral code's
    // parameter and not for just any text.
    ASSERT_TRUE(app.waitUntil([&]() { return QGuiApplication::clipboard()->text().contains(QStringLiteral("refCode=")); }));
    const QString copied = QGuiApplication::clipboard()->text();
    EXPECT_TRUE(copied.startsWith(QStringLiteral("https://"))) << copied.toStdString();
    // After the copy the field shows the confirmation in the program's language in place of the
    // link.
    EXPECT_EQ(child(link, QStringLiteral("referralFieldText"))->property("text").toString(), tableText(uiLanguage(), "dataIsCopied"));
    app.screenshot(QStringLiteral("account_referrals_copied"));

    // The balance block's info control opens how to withdraw earnings, its arrow pointing at the
    // control; Escape closes it, and so does the account button, which opens the web account.
    QQuickItem* info = app.find(QStringLiteral("referralIncomeInfoButton"));
    ASSERT_NE(info, nullptr);
    // Taken in scene coordinates so that it can be compared with the arrow and the box, which have
    // coordinate systems of their own.
    const qreal anchorX = info->mapToScene(QPointF(info->width() / 2, 0)).x();
    app.click(info);
    QQuickItem* popover = app.waitFor(QStringLiteral("referralIncomeInfoBox"));
    ASSERT_NE(popover, nullptr);
    QQuickItem* arrow = app.find(QStringLiteral("referralIncomeInfoArrow"));
    ASSERT_NE(arrow, nullptr);
    // The arrow's tip is 10 to the right of its arrowOffset. With the control's middle at x = 300
    // the tip must lie between 299 and 301, and the box's right edge, checked next, between 335
    // and 337.
    EXPECT_NEAR(arrow->mapToScene(QPointF(arrow->property("arrowOffset").toReal() + 10, 0)).x(), anchorX, 1);
    EXPECT_NEAR(popover->mapToScene(QPointF(popover->width(), 0)).x(), anchorX + 36, 1);
    // Scene y grows downwards, so a larger value means that the box starts below the control's
    // lower edge.
    EXPECT_GT(popover->mapToScene(QPointF(0, 0)).y(), info->mapToScene(QPointF(0, info->height())).y());
    app.screenshot(QStringLiteral("account_referrals_income_info"));
    app.pressKey(Qt::Key_Escape);
    ASSERT_TRUE(app.waitUntil([&]() { return app.find(QStringLiteral("referralIncomeInfo")) == nullptr; }));
    app.click(info);
    ASSERT_NE(app.waitFor(QStringLiteral("referralIncomeInfoAccount")), nullptr);
    // Calls made earlier stay in the record, so the test waits for the count to grow; otherwise an
    // old call could pass for this one.
    const qsizetype launchedBefore = app.calls(QStringLiteral("url_launcher")).size();
    app.click(QStringLiteral("referralIncomeInfoAccount"));
    ASSERT_TRUE(app.waitUntil([&]() { return app.calls(QStringLiteral("url_launcher")).size() > launchedBefore; }));
    EXPECT_TRUE(app.waitUntil([&]() { return app.find(QStringLiteral("referralIncomeInfo")) == nullptr; }));
    // The arguments may be a map with a "url" entry or the bare address. The default value covers
    // the second form: the map is empty then and the arguments themselves are read as text.
    const QString opened = app.calls(QStringLiteral("url_launcher")).last().arguments.toMap().value(QStringLiteral("url"),
        app.calls(QStringLiteral("url_launcher")).last().arguments).toString();
    EXPECT_TRUE(opened.startsWith(QStringLiteral("https://"))) << opened.toStdString();

    // A new coupon: the add control moves to the new field.
    QQuickItem* firstCoupon = app.find(QStringLiteral("referralCoupon_0"));
    ASSERT_NE(firstCoupon, nullptr);
    app.click(child(firstCoupon, QStringLiteral("referralFieldAdd")));
    ASSERT_NE(app.waitFor(QStringLiteral("referralCoupon_1")), nullptr);
    // The new field can exist before its add control is shown, hence a wait of its own. The first
    // field keeps its control but hides it, which is why the check after this reads visibility and
    // not presence.
    ASSERT_TRUE(app.waitUntil([&]() { return child(app.find(QStringLiteral("referralCoupon_1")), QStringLiteral("referralFieldAdd"))->isVisible(); }));
    EXPECT_FALSE(child(app.find(QStringLiteral("referralCoupon_0")), QStringLiteral("referralFieldAdd"))->isVisible());

    // The 30 invited users (besides the two the demo account has) page in as the page nears its
    // end, each once.
    QQuickItem* scroll = app.find(QStringLiteral("referralScroll"));
    ASSERT_NE(scroll, nullptr);
    // The "friend+" filter leaves out the two users the account had before. Rows scrolled past
    // must still be reported by the driver, as the final count expects all thirty in one call.
    const auto invitedRows = [&]() {
        QStringList names;
        for (QQuickItem* row : app.findVisibleStartingWith(QStringLiteral("referralUserRow"))) {
            const QString name = row->property("invitedUsername").toString();
            if (name.startsWith(QStringLiteral("friend+"))) {
                names << name;
            }
        }
        return names;
    };
    // friend+1 serves as the end mark: the count below is taken right after it appears, so it has
    // to come in with the last of the thirty.
    for (int i = 0; i < 30 && !invitedRows().contains(QStringLiteral("friend+1@tavix.test")); ++i) {
        app.drag(scroll, QPointF(0, -400));
    }
    ASSERT_TRUE(app.waitUntil([&]() { return invitedRows().contains(QStringLiteral("friend+1@tavix.test")); }));
    const QStringList names = invitedRows();
    EXPECT_EQ(names.size(), 30);
    // The two counts work together: a missing user makes the list shorter than 30, and a user
    // loaded twice in place of another makes the set smaller than the list.
    EXPECT_EQ(QSet<QString>(names.cbegin(), names.cend()).size(), 30);
    app.screenshot(QStringLiteral("account_referrals_all_users"));
}

// An account with a Pro plan and a VIP plan, listed Pro first: the VIP card leads; a switch
// that the server takes, one it refuses, and one whose answer is held and then fails.
TEST(AccountPagesFlow, MySubscriptionsListVipFirstAndSwitchAutoRenewal)
{
    const QString user = QStringLiteral("plans@tavix.test");
    const QString password = QStringLiteral("plans-pass-2026");
    AppDriver app;
    // The service answers before the program is started, so the account and its plans are in place
    // first. The plans get 24 * 30 = 720 and 24 * 9 = 216 hours, and the nine days are looked for
    // on the VIP card below.
    const auto created = app.service().call(
        "POST", QStringLiteral("/control/users"),
        QJsonObject{{QStringLiteral("username"), user},
                    {QStringLiteral("password"), password},
                    {QStringLiteral("plans"),
                     QJsonArray{QJsonObject{{QStringLiteral("option_id"), 4}, {QStringLiteral("type"), 2},
                                            {QStringLiteral("auto_renewal"), false}, {QStringLiteral("hours_left"), 24 * 30}},
                                QJsonObject{{QStringLiteral("option_id"), 7}, {QStringLiteral("type"), 4},
                                            {QStringLiteral("auto_renewal"), true}, {QStringLiteral("hours_left"), 24 * 9}}}}});
    ASSERT_EQ(created.status, 201) << created.body.toStdString();
    app.start();
    // This flow has an account of its own, so the first run and the sign-in are done as separate
    // steps instead of through signInWithDemoAccount().
    ASSERT_NO_FATAL_FAILURE(passFirstRun(app));
    ASSERT_NO_FATAL_FAILURE(signIn(app, user, password));
    ASSERT_TRUE(app.waitForLocation(QStringLiteral("/home")));
    ASSERT_NO_FATAL_FAILURE(
        openPersonalEntry(app, MenuEntry::mySubscriptions, QStringLiteral("/my_subscriptions"), QStringLiteral("mySubscriptions")));

    QList<QQuickItem*> cards;
    // Each try replaces `cards`, so after the wait it holds the pair from the successful one.
    ASSERT_TRUE(app.waitUntil([&]() {
        cards = app.findVisibleStartingWith(QStringLiteral("activeSubscriptionCard_"));
        return cards.size() == 2;
    }));
    // The order the driver returns is not relied on: sorting by scene position makes cards[0] the
    // upper card. That it is the VIP one is confirmed by its title further down.
    std::sort(cards.begin(), cards.end(), [](QQuickItem* a, QQuickItem* b) { return a->mapToScene({}).y() < b->mapToScene({}).y(); });
    // The cards by name from here on: each stays while its values change.
    const QString vip = cards[0]->objectName();
    const QString pro = cards[1]->objectName();
    // Looks the card up by name at each use, so the helpers built on it read the item that is on
    // screen now. They dereference the result, so the card has to be there.
    const auto inCard = [&](const QString& card, const QString& name) { return child(app.find(card), name); };
    const auto toggleOf = [&](const QString& card) { return inCard(card, QStringLiteral("activeSubscriptionAutoRenewal")); };
    const auto switchedOn = [&](const QString& card) { return toggleOf(card)->property("valueSwitch").toBool(); };
    // While a change runs, "on" is drawn in the off colour.
    const auto pending = [&](const QString& card) {
        return toggleOf(card)->property("activeColor") == toggleOf(card)->property("inactiveColor");
    };
    // The knob has slid to the side the switch shows (for the screenshots).
    const auto knobSettled = [&](const QString& card) {
        QQuickItem* toggle = toggleOf(card);
        QQuickItem* knob = child(toggle, QStringLiteral("animated_toggle_knob"));
        // The knob rests 3 from either edge. In a switch 50 wide with a knob of 24 it stands at x
        // = 23 when on and at 3 when off, give or take half a unit.
        const qreal want = switchedOn(card) ? toggle->width() - knob->width() - 3 : 3;
        return qAbs(knob->x() - want) < 0.5;
    };
    EXPECT_TRUE(inCard(vip, QStringLiteral("activeSubscriptionTitle"))->property("text").toString().contains(QStringLiteral("VIP")));
    EXPECT_TRUE(inCard(vip, QStringLiteral("activeSubscriptionDays"))->property("text").toString().contains(QStringLiteral("9")));
    EXPECT_TRUE(switchedOn(vip));
    EXPECT_FALSE(switchedOn(pro));
    app.screenshot(QStringLiteral("account_subscriptions"));

    // Taken: the Pro plan renews from now on. Its card lies below the first: the page scrolls.
    const QString proPath = QStringLiteral("/api/user_subscription/") + pro.section(QLatin1Char('_'), -1);
    const QString vipPath = QStringLiteral("/api/user_subscription/") + vip.section(QLatin1Char('_'), -1);
    QQuickItem* scroll = app.find(QStringLiteral("mySubscriptionsScroll"));
    ASSERT_NE(scroll, nullptr);
    // The whole item has to be in view, not just its top. With the view from y = 100 to 600, a
    // switch 24 high at 580 ends at 604 and needs another drag.
    const auto withinScroll = [&](QQuickItem* item) {
        const qreal top = scroll->mapToScene({}).y();
        const qreal itemTop = item->mapToScene({}).y();
        return itemTop >= top && itemTop + item->height() <= top + scroll->height();
    };
    for (int i = 0; i < 10 && !withinScroll(toggleOf(pro)); ++i) {
        app.drag(scroll, QPointF(0, -150));
        // The page may glide on after the drag; measuring or clicking before it rests would use a
        // position that is already out of date.
        ASSERT_TRUE(app.waitUntil([&]() { return !scroll->property("moving").toBool(); }));
    }
    ASSERT_TRUE(withinScroll(toggleOf(pro)));
    ASSERT_NE(app.find(QStringLiteral("mySubscriptionsHistoryEmpty")), nullptr);  // no paid purchase yet
    app.click(toggleOf(pro));
    // The switch shows the asked value while the request still runs, so "on" alone does not mean
    // the server took it; the end of the pending state does.
    ASSERT_TRUE(app.waitUntil([&]() { return switchedOn(pro) && !pending(pro); }));
    // Compares the whole list, so a second request from the one click would fail here. The extra
    // parentheses keep the commas inside the braces from splitting the macro's arguments.
    ASSERT_EQ(autoRenewalRequests(app), (QList<QPair<QString, bool>>{{proPath, true}}));
    ASSERT_TRUE(app.waitUntil([&]() { return knobSettled(pro); }));
    app.screenshot(QStringLiteral("account_subscriptions_history"));

    // Refused: the refusal is said, the VIP switch returns to on.
    for (int i = 0; i < 10 && !withinScroll(toggleOf(vip)); ++i) {
        app.drag(scroll, QPointF(0, 150));
        ASSERT_TRUE(app.waitUntil([&]() { return !scroll->property("moving").toBool(); }));
    }
    ASSERT_TRUE(withinScroll(toggleOf(vip)));
    // The star stands for the plan's id. With "times" at 1 the refusal is used up by the next
    // change, so it does not get in the way of the held one after it.
    app.service().addFault(QJsonObject{{QStringLiteral("method"), QStringLiteral("PATCH")},
                                       {QStringLiteral("path"), QStringLiteral("/api/user_subscription/*")},
                                       {QStringLiteral("status"), 400},
                                       {QStringLiteral("times"), 1}});
    app.click(toggleOf(vip));
    // The message is awaited first because the switch was on before the click: the condition after
    // it could already hold before the refusal has arrived.
    ASSERT_TRUE(waitForSnackBar(app, tableText(uiLanguage(), QStringLiteral("subscriptionAutoRenewalUpdateError"))));
    ASSERT_TRUE(app.waitUntil([&]() { return switchedOn(vip) && !pending(vip) && knobSettled(vip); }));
    app.screenshot(QStringLiteral("account_subscriptions_refused"));

    // Held: the switch shows the asked value and takes no second tap; the failure brings it back.
    app.service().addFault(QJsonObject{{QStringLiteral("method"), QStringLiteral("PATCH")},
                                       {QStringLiteral("path"), QStringLiteral("/api/user_subscription/*")},
                                       {QStringLiteral("hang"), true}});
    app.click(toggleOf(vip));
    // Shows that the change is held at the service, so the pending state below lasts until the
    // faults are cleared.
    ASSERT_TRUE(app.waitUntil([&]() { return app.service().hungRequests() == 1; }));
    ASSERT_TRUE(app.waitUntil([&]() { return !switchedOn(vip) && pending(vip) && knobSettled(vip); }));
    app.screenshot(QStringLiteral("account_subscriptions_pending"));
    app.click(toggleOf(vip));
    app.waitForFrame();
    // Three so far: the Pro change, the refused VIP change and the held one. A fourth would mean
    // that the tap during the pending state was sent.
    EXPECT_EQ(autoRenewalRequests(app).size(), 3);
    app.service().call("DELETE", QStringLiteral("/control/faults"));
    // Closes whatever error dialogs the failed change brings up, one each round, and goes on when
    // none appears within the shorter wait.
    while (app.waitUntil([&]() { return app.find(QStringLiteral("errorOk")) != nullptr; }, 2000)) {
        app.click(QStringLiteral("errorOk"));
        ASSERT_TRUE(app.waitUntil([&]() { return app.find(QStringLiteral("dialogFrame")) == nullptr; }));
    }
    ASSERT_TRUE(app.waitUntil([&]() { return switchedOn(vip) && !pending(vip); }));
    const QList<QPair<QString, bool>> sent = autoRenewalRequests(app);
    // The size is asserted before the entries are read by index. Both VIP changes ask for false,
    // since the refusal had put the switch back to on before the second click.
    ASSERT_EQ(sent.size(), 3);
    EXPECT_EQ(sent[1], qMakePair(vipPath, false));
    EXPECT_EQ(sent[2], qMakePair(vipPath, false));
    // Neither VIP failure touched the other plan: its accepted change still stands.
    EXPECT_TRUE(switchedOn(pro));
}

}  // namespace
