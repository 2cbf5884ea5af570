// The support tickets list, the new-ticket form with its option picker and a ticket's
// conversation: their C++ states as tables, and the pages offscreen over a user store whose
// repository is a mock.
#include "tavix_app/app/logic/main_store.h"
#include "tavix_app/app/logic/navigation_service.h"
#include "tavix_app/app/logic/user_service.h"
#include "tavix_app/app/logic/user_store.h"
#include "tavix_app/app/settings/chat_screen_state.h"
#include "tavix_app/app/settings/create_ticket_view_state.h"
#include "tavix_app/app/settings/option_config.h"
#include "tavix_app/app/settings/tickets_view_state.h"
#include "tavix_app/l10n/localization_scope.h"
#include "tavix_app/resources/app_platform_config.h"
#include "tavix_app/router_desktop.h"
#include "tavix_app/testing/fake_frame_scheduler.h"
#include "tavix_app/testing/main_service_harness.h"
#include "tavix_app/testing/qml_page_host.h"
#include "tavix_app/testing/quick_view.h"
#include "tavix_app/testing/user_service_harness.h"

#include "domain/testing/ready_task.h"
#include "shared/testing/support/async_test.h"
#include "shared/testing/support/fake_timer_service.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include <ctime>

namespace tavix {
namespace {

using namespace std::chrono_literals;
using tavix::testing::pageOf;
using tavix::testing::ReturnTask;
using tavix::testing::Started;
using ::testing::_;

using Field = UserStore::Field;
using TicketPage = Either<PaginationModel<TicketModel>>;
using MessagePage = Either<PaginationModel<MessageModel>>;

// Priorities 2, 3 and 4 have colours of their own; 1 shares the grey that values outside the
// range, such as 0, 5 and -1, fall back to.
TEST(SupportPageStates, BellColourFollowsThePriority)
{
    const struct {
        qint64 priority;
        QRgb colour;
    } cases[] = {{0, 0xFF434363}, {1, 0xFF434363}, {2, 0xFF60C37F}, {3, 0xFFD7AA35},
                 {4, 0xFFF44336}, {5, 0xFF434363}, {-1, 0xFF434363}};
    for (const auto& c : cases) {
        EXPECT_EQ(TicketsViewState::getPriorityColor(c.priority).rgba(), c.colour) << c.priority;
    }
}

// The texts are tested for being empty, not for being blank: three spaces or a lone line break are
// enough. Each failing row takes away exactly one of the four parts, so a check that is dropped
// shows up by its row name.
TEST(SupportPageStates, FormIsCompleteWithTextsAndBothChoices)
{
    using P = PriorityFeedback::Value;
    using D = SupportDepartmentType::Value;
    const struct {
        const char* name;
        QString subject;
        QString message;
        P priority;
        D department;
        bool complete;
    } cases[] = {
        {"all given", QStringLiteral("Subject"), QStringLiteral("Text"), P::low, D::support, true},
        {"blanks count", QStringLiteral("   "), QStringLiteral("\n"), P::critical, D::administration, true},
        {"no subject", QString(), QStringLiteral("Text"), P::low, D::support, false},
        {"no message", QStringLiteral("Subject"), QString(), P::low, D::support, false},
        {"no priority", QStringLiteral("Subject"), QStringLiteral("Text"), P::empty, D::support, false},
        {"no department", QStringLiteral("Subject"), QStringLiteral("Text"), P::high, D::empty, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CreateTicketViewState::isComplete(c.subject, c.message, c.priority, c.department), c.complete)
            << c.name;
    }
}

// The machine's time zone for one test.
class TimeZoneScope {
public:
    // The members are initialised before the body runs, so the old value is saved before it is
    // overwritten. Whether the variable existed is kept apart, because qgetenv gives an empty
    // array for both an unset and an empty variable.
    explicit TimeZoneScope(const char* zone) : m_previous(qgetenv("TZ")), m_had(qEnvironmentVariableIsSet("TZ"))
    {
        qputenv("TZ", zone);
        // The C library keeps the zone it has read; tzset makes it take up the new value.
        tzset();
    }
    ~TimeZoneScope()
    {
        if (m_had) {
            qputenv("TZ", m_previous);
        } else {
            // Putting back an empty string instead would not be the same: an empty TZ means UTC,
            // an unset one the system's zone.
            qunsetenv("TZ");
        }
        tzset();
    }

private:
    QByteArray m_previous;
    // True when TZ was set before, even if it was empty.
    bool m_had;
};

// A text with a zone is converted, one without is only laid out anew. For example 09:05+02:00 is
// 07:05 in UTC, and with 5:30 added it is 12:35 in Kolkata; 20:00Z on 31 December becomes 01:30 on
// 1 January. A month 13 makes the text no date at all, so it comes back unchanged.
TEST(SupportPageStates, MessageTimeIsLocalTime)
{
    struct Case {
        QString created;
        QString inUtc;
        QString inKolkata;  // +05:30, no daylight saving
    };
    const Case cases[] = {
        // Without a zone the text is local time already, wherever the machine is.
        {QStringLiteral("2024-07-03T09:05:00"), QStringLiteral("09:05  03.07.2024"), QStringLiteral("09:05  03.07.2024")},
        {QStringLiteral("2024-07-03T09:05:00.250"), QStringLiteral("09:05  03.07.2024"),
         QStringLiteral("09:05  03.07.2024")},
        {QStringLiteral("2024-07-03T09:05:00Z"), QStringLiteral("09:05  03.07.2024"), QStringLiteral("14:35  03.07.2024")},
        {QStringLiteral("2024-07-03T09:05:00+02:00"), QStringLiteral("07:05  03.07.2024"),
         QStringLiteral("12:35  03.07.2024")},
        // Across midnight the day follows.
        {QStringLiteral("2024-12-31T20:00:00Z"), QStringLiteral("20:00  31.12.2024"), QStringLiteral("01:30  01.01.2025")},
        // No date-time: shown as it came.
        {QStringLiteral("yesterday"), QStringLiteral("yesterday"), QStringLiteral("yesterday")},
        {QStringLiteral("2024-13-40T09:05:00Z"), QStringLiteral("2024-13-40T09:05:00Z"),
         QStringLiteral("2024-13-40T09:05:00Z")},
    };
    // The pointer to member picks the column of expected texts that belongs to the zone, so one
    // table serves both.
    for (const auto& [zone, pick] : {std::pair{"UTC", &Case::inUtc}, std::pair{"Asia/Kolkata", &Case::inKolkata}}) {
        // Lives for one turn of the loop, so the previous zone is back before the next one is set.
        TimeZoneScope scope(zone);
        for (const auto& c : cases) {
            EXPECT_EQ(ChatScreenState::formatDate(c.created), c.*pick) << zone << " " << c.created.toStdString();
        }
    }
}

// The type of the value counts, not just what it converts to: true would convert to 1, which is
// priority, and still has to give none. The name of a kind as text is refused as well, and so is a
// number beyond the enumeration.
TEST(SupportPageStates, OptionKindOnlyFromANumberOrTheEnumeration)
{
    const struct {
        const char* name;
        QVariant value;
        TicketOptionKind::Value kind;
    } cases[] = {
        {"enumeration", QVariant::fromValue(TicketOptionKind::department), TicketOptionKind::department},
        {"number", QVariant(1), TicketOptionKind::priority},
        {"missing", QVariant(), TicketOptionKind::none},
        {"text", QVariant(QStringLiteral("priority")), TicketOptionKind::none},
        {"flag", QVariant(true), TicketOptionKind::none},
        {"out of range", QVariant(7), TicketOptionKind::none},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TicketOptionKind::fromVariant(c.value), c.kind) << c.name;
    }
}

// A signed-in user store and the shell's main store over mocks, with the routes of the desktop.
class SupportPagesTest : public ::testing::Test {
protected:
    // A plain object with a ready property takes the place of the overlay host, so no window is
    // needed for navigation. The router starts at /home, and the pages that the tests push lie
    // above it.
    void SetUp() override
    {
        AppPlatformConfig::initForTesting(AppFormFactor::desktop);
        LocalizationScope::instance().load(QLocale(QStringLiteral("en")));
        overlayHost.setProperty("ready", true);
        navigation.attachOverlayHost(&overlayHost);
        navigation.setRouter(&router);
        router.go(QStringLiteral("/home"));
    }

    // The page goes first, while the store and the texts that its items are bound to still exist.
    void TearDown() override
    {
        host.clear();
        LocalizationScope::instance().reset();
    }

    // Reads the texts loaded at the moment of the call, so they are English only as long as the
    // locale from SetUp stays loaded.
    const AppLocalizations& en() const { return *AppLocalizations::of(); }

    // Puts tickets into the store the way the app gets them, through a fetch of the service.
    // WillOnce allows exactly one request, so a test that forbade fetching before must clear that
    // expectation first.
    void setTickets(QList<TicketModel> tickets)
    {
        PaginationModel<TicketModel> page;
        page.items = std::move(tickets);
        EXPECT_CALL(*users.user, fetchTickets(_)).WillOnce(ReturnTask(TicketPage(page)));
        tavix::testing::await(users.service.fetchTickets());
    }

    // The conversation of a ticket, opened as a row tap opens it, its messages loaded.
    void openChat(TicketModel ticket, QList<MessageModel> messages)
    {
        PaginationModel<MessageModel> page;
        page.items = std::move(messages);
        // Both answers are in place before the task starts, because it may ask for them right
        // away. The detail request must carry this ticket's id.
        EXPECT_CALL(*users.user, fetchTicketDetail(ticket.id)).WillOnce(ReturnTask(Either<TicketModel>(ticket)));
        EXPECT_CALL(*users.user, fetchTicketMessages(_)).WillOnce(ReturnTask(MessagePage(page)));
        Started<> open(store.openDetailsTicketTask(ticket));
        timers.advance(1s);
        // A failed ASSERT leaves this helper alone; the calling test goes on.
        ASSERT_TRUE(open.done());
    }

    // Shows one page by its component name in a 370 x 600 view. Each page gets the user store; the
    // new-ticket form also needs the main store and the navigation, since it opens the dialog and
    // the snack bar through them. The pointers are passed as QObject* so that QML receives them as
    // objects.
    QQuickItem* show(const char* component)
    {
        QVariantMap properties{{QStringLiteral("userStore"), QVariant::fromValue<QObject*>(&store)}};
        if (QByteArray(component) == "CreateTicketView") {
            properties.insert(QStringLiteral("mainStore"), QVariant::fromValue<QObject*>(&mainStore));
            properties.insert(QStringLiteral("navigation"), QVariant::fromValue<QObject*>(&navigation));
        }
        return host.show(QByteArray(component) + " {}", properties, {370, 600});
    }

    // Hands the option over in a parameters map under typeOption, the same key that the form puts
    // into the route's extra data, so a bad value can be tried without going through the form.
    QQuickItem* showPicker(const QVariant& typeOption)
    {
        return host.show("SelectOptionScreen {}",
                         {{QStringLiteral("userStore"), QVariant::fromValue<QObject*>(&store)},
                          {QStringLiteral("parameters"), QVariantMap{{QStringLiteral("typeOption"), typeOption}}}},
                         {370, 600});
    }

    // Every visible item of that name, in the order they were made.
    QList<QQuickItem*> all(const QString& name) const
    {
        QList<QQuickItem*> found;
        // A std::function rather than auto, because the lambda has to call itself by name.
        std::function<void(QQuickItem*)> walk = [&](QQuickItem* item) {
            for (QQuickItem* child : item->childItems()) {
                // QQuickItem reports an item as invisible when one of its parents is hidden, so
                // rows inside a hidden page part are not counted.
                if (child->objectName() == name && child->isVisible()) {
                    found << child;
                }
                walk(child);
            }
        };
        // Before a page is shown there is no root item, and the result is an empty list.
        if (host.root()) {
            walk(host.root());
        }
        return found;
    }

    // The order of these members matters: the later ones take references or pointers to the
    // earlier ones, and destruction runs backwards, so the page host goes before the stores and
    // the timers go last.
    tavix::testing::FakeTimerService timers;
    tavix::testing::FakeFrameScheduler frames;
    Router router{desktopRouteTable({})};
    NavigationService navigation{timers, &frames};
    QObject overlayHost;
    tavix::testing::UserServiceHarness users{navigation, timers};
    tavix::testing::MainServiceHarness main{timers};
    // Just the service and the navigation are given, which is enough for the sent-ticket dialog. A
    // test that uses more of the main store has to fill in the other collaborators.
    MainStore mainStore{MainStore::Collaborators{&main.service, nullptr, {}, nullptr, nullptr, &navigation}};
    UserStore store{UserStore::Collaborators{&users.service, &users.vpn, &main.service, &navigation, &timers, &frames},
                    QString()};
    tavix::testing::QmlPageHost host;
};

// The picker's title, entries and marked id all come from the kind and the store; anything that is
// not a kind gives an empty picker with id 0.
TEST_F(SupportPagesTest, OptionConfigsFollowTheKindAndTheStore)
{
    // Opening the form preselects low priority and the support department, which is why the
    // current id is 1 in both rows with a kind.
    store.openCreateTicket();
    const struct {
        const char* name;
        QVariant typeOption;
        QString title;
        QStringList titles;
        QList<int> ids;
        int currentId;
    } cases[] = {
        {"priority", QVariant::fromValue(TicketOptionKind::priority), en().priority(),
         {en().low(), en().medium(), en().high(), en().critical()}, {1, 2, 3, 4}, 1},
        {"department", QVariant::fromValue(TicketOptionKind::department), en().department(),
         {en().support(), en().refund(), en().recommendations(), en().projectAdministration()}, {1, 2, 3, 4}, 1},
        {"no kind", QVariant(), QString(), {}, {}, 0},
        {"not a kind", QVariant(QStringLiteral("priority")), QString(), {}, {}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        OptionConfig config;
        config.setUserStore(&store);
        config.setTypeOption(c.typeOption);
        EXPECT_EQ(config.title(), c.title);
        QStringList titles;
        QList<int> ids;
        for (const OptionConfig::Entry& entry : config.options()) {
            titles << entry.title;
            ids << entry.id;
        }
        EXPECT_EQ(titles, c.titles);
        EXPECT_EQ(ids, c.ids);
        EXPECT_EQ(config.currentId(), c.currentId);
        // Without a kind a tap changes nothing.
        config.choose(0);
        // The same two values hold for each row: with a kind, index 0 is the entry already chosen,
        // and without one the tap is ignored.
        EXPECT_EQ(store.selectedPriority(), PriorityFeedback::low);
        EXPECT_EQ(store.selectedDepartment(), SupportDepartmentType::support);
    }

    OptionConfig config;
    config.setUserStore(&store);
    config.setTypeOption(QVariant::fromValue(TicketOptionKind::priority));
    QSignalSpy current(&config, &OptionConfig::currentIdChanged);
    // choose takes the position in the list, not the id: position 2 is the third entry, high,
    // whose id is 3.
    config.choose(2);
    EXPECT_EQ(store.selectedPriority(), PriorityFeedback::high);
    EXPECT_EQ(config.currentId(), 3);
    EXPECT_EQ(current.count(), 1);
    store.changeSelectedPriority(PriorityFeedback::empty);
    // The store now holds no priority, yet the picker still marks the first entry, so the mark
    // alone does not mean that something was chosen.
    EXPECT_EQ(config.currentId(), 1);
}

// The form's state object is used here without a page, with its collaborators set by hand as the
// page would set them.
TEST_F(SupportPagesTest, IncompleteFormShowsTheSnackBarForThreeSecondsAndSendsNothing)
{
    router.push(QStringLiteral("/support"));
    store.openCreateTicket();
    CreateTicketViewState form;
    form.setNavigation(&navigation);
    form.setUserStore(&store);
    form.setMainStore(&mainStore);
    // An incomplete form must stop before the repository; a single request fails the test.
    EXPECT_CALL(*users.user, createTicket(_)).Times(0);

    // The preselected priority and department are fine; the missing message is what makes the form
    // incomplete.
    store.handleFieldChange(Field::ticketSubject, QStringLiteral("Subject"));
    form.send();
    EXPECT_TRUE(navigation.snackBarVisible());
    EXPECT_EQ(navigation.snackBarMessage(), en().enterFieldCreateTicket());
    EXPECT_TRUE(navigation.snackBarIsError());
    // 2.9 s and then 3.1 s in total, so the two steps lie on either side of the three seconds.
    timers.advance(2900ms);
    EXPECT_TRUE(navigation.snackBarVisible());
    timers.advance(200ms);
    EXPECT_FALSE(navigation.snackBarVisible());

    store.handleFieldChange(Field::message, QStringLiteral("Text"));
    // Now both texts are there and the department is what is missing.
    store.changeSelectedDepartment(SupportDepartmentType::empty);
    form.send();
    EXPECT_EQ(navigation.snackBarMessage(), en().enterFieldCreateTicket());
    // A refused form stays open and keeps what was typed.
    EXPECT_EQ(router.location(), QStringLiteral("/create_ticket"));
    EXPECT_EQ(store.ticketSubjectText(), QStringLiteral("Subject"));
}

// The request outlives the form that sent it: closing the page must lose neither the dialog nor
// the end of the creating state.
TEST_F(SupportPagesTest, SentTicketClosesTheFormAndOpensTheShellDialogOnce)
{
    router.push(QStringLiteral("/support"));
    store.openCreateTicket();
    // Held by a pointer so that it can be destroyed while the request is still open.
    auto form = std::make_unique<CreateTicketViewState>();
    form->setNavigation(&navigation);
    form->setUserStore(&store);
    form->setMainStore(&mainStore);
    // Two spaces pass as a subject and have to arrive untrimmed in the request.
    store.handleFieldChange(Field::ticketSubject, QStringLiteral("  "));
    store.handleFieldChange(Field::message, QStringLiteral("line one\nline two"));
    // Keeps the reply open until the test completes it, which leaves room for the second tap and
    // for the form's end.
    Completion<Either<bool>> created;
    BodyMap sent;
    // WillOnce makes a second request an error, so the second tap has to be dropped before it gets
    // here.
    EXPECT_CALL(*users.user, createTicket(_)).WillOnce([&](BodyMap body) {
        sent = body;
        return tavix::testing::awaitReply(created);
    });

    form->send();
    form->send();  // a second tap while the first is posted
    // The page goes before the answer: the dialog still comes.
    form.reset();
    created.complete(Either<bool>(true));
    tavix::testing::settle();

    EXPECT_EQ(sent.value(QStringLiteral("name")), QStringLiteral("  "));
    EXPECT_EQ(sent.value(QStringLiteral("text")), QStringLiteral("line one\nline two"));
    // The choices travel as their ids: low is 1 and support is 1.
    EXPECT_EQ(sent.value(QStringLiteral("priority")), 1);
    EXPECT_EQ(sent.value(QStringLiteral("department")), 1);
    EXPECT_EQ(router.location(), QStringLiteral("/support"));
    // Shown: the flag toggled once.
    EXPECT_TRUE(mainStore.isShowSentFeedbackDialog());
    EXPECT_EQ(mainStore.activeDialog(), ActiveDialog::feedback);
    // The flag that blocks a second sending is down again, although the form is gone.
    EXPECT_FALSE(store.isCreatingTicket());
}

TEST_F(SupportPagesTest, OpeningTheListSendsNothingAndShowsItsState)
{
    // Showing the page must not fetch by itself. The expectation is cleared below, before the test
    // loads tickets of its own.
    EXPECT_CALL(*users.user, fetchTickets(_)).Times(0);
    ASSERT_NE(show("TicketsView"), nullptr);
    // The account's first load: the placeholder alone.
    EXPECT_TRUE(users.service.isLoadingInitData());
    EXPECT_TRUE(host.shown(QStringLiteral("ticketsLoading")));
    EXPECT_FALSE(host.shown(QStringLiteral("openTicket")));
    host.screenshot(QStringLiteral("tickets_loading"));

    // With the first load over and no tickets, the list gives way to the empty notice, and the
    // button for a new ticket appears.
    users.service.setLoadingInitData(false);
    host.settle();
    EXPECT_FALSE(host.shown(QStringLiteral("ticketsLoading")));
    EXPECT_TRUE(host.shown(QStringLiteral("ticketsEmpty")));
    EXPECT_TRUE(host.shown(QStringLiteral("openTicket")));
    // An empty list still pulls.
    EXPECT_EQ(host.item(QStringLiteral("ticketsPull"))->property("child").value<QObject*>(),
              host.item(QStringLiteral("ticketsEmpty")));
    host.screenshot(QStringLiteral("tickets_empty"));
    ::testing::Mock::VerifyAndClearExpectations(users.user.get());

    QList<TicketModel> tickets;
    // Priorities run from 1 to 5 with the rows, so row 0 has the grey bell and row 2, with
    // priority 3, the amber one. The first subject holds markup and is too long for its line, to
    // test both at once.
    for (qint64 i = 1; i <= 5; ++i) {
        TicketModel ticket;
        ticket.id = i;
        ticket.name = i == 1 ? QStringLiteral("<b>bold</b> & a subject far too long to fit on the row's one line")
                             : QStringLiteral("Ticket %1").arg(i);
        ticket.priority = i;
        tickets << ticket;
    }
    setTickets(tickets);
    host.settle();
    EXPECT_FALSE(host.shown(QStringLiteral("ticketsEmpty")));
    const QList<QQuickItem*> rows = all(QStringLiteral("ticketRow"));
    ASSERT_EQ(rows.size(), 5);
    EXPECT_EQ(rows[0]->property("title").toString(), tickets[0].name);
    EXPECT_EQ(rows[0]->property("bellColor").value<QColor>().rgba(), 0xFF434363u);
    EXPECT_EQ(rows[2]->property("bellColor").value<QColor>().rgba(), 0xFFD7AA35u);
    // Subjects are plain text, cut on one line.
    auto* title = rows[0]->findChild<QQuickItem*>(QStringLiteral("ticketRowTitle"));
    ASSERT_NE(title, nullptr);
    // As rich text the tags of the first subject would vanish and its words turn bold.
    EXPECT_EQ(title->property("textFormat").toInt(), int(Qt::PlainText));
    EXPECT_TRUE(title->property("truncated").toBool());
    host.screenshot(QStringLiteral("tickets_list"));
}

TEST_F(SupportPagesTest, EmptyAndFullListsRefreshWhenPulled)
{
    users.service.setLoadingInitData(false);
    // The same three tickets answer each pull. The first pull starts from the empty notice and
    // fills the list, so the second turn of the loop finds the list in its place.
    EXPECT_CALL(*users.user, fetchTickets(_)).WillRepeatedly(ReturnTask(TicketPage(pageOf<TicketModel>(3))));
    ASSERT_NE(show("TicketsView"), nullptr);
    for (const char* name : {"ticketsEmpty", "ticketsList"}) {
        SCOPED_TRACE(name);
        QQuickItem* view = host.item(QString::fromLatin1(name));
        ASSERT_NE(view, nullptr);
        ASSERT_TRUE(view->isVisible());
        // Mouse events are sent to the window, so the start point, 60 below the view's top edge,
        // is turned into scene coordinates.
        const QPointF from = view->mapToScene(QPointF(view->width() / 2, 60));
        QTest::mousePress(&host.window(), Qt::LeftButton, Qt::NoModifier, from.toPoint());
        // The drag goes in ten steps of 22 pixels, 220 in all, because the view has to see a
        // movement and not one jump.
        for (int step = 1; step <= 10; ++step) {
            QTest::mouseMove(&host.window(), (from + QPointF(0, 22 * step)).toPoint(), 10);
        }
        QTest::mouseRelease(&host.window(), Qt::LeftButton, Qt::NoModifier, (from + QPointF(0, 220)).toPoint(), 10);
        host.settle();
        // Still refreshing after the release; the flag falls only once the fake clock has moved
        // on.
        EXPECT_TRUE(store.isRefreshTickets());
        timers.advance(1s);
        host.settle();
        EXPECT_FALSE(store.isRefreshTickets());
        // Three rows after both pulls: a refresh replaces the tickets and does not append to them.
        EXPECT_EQ(all(QStringLiteral("ticketRow")).size(), 3);
    }
}

TEST_F(SupportPagesTest, TypingSearchesAndTheFieldKeepsTheStoresText)
{
    users.service.setLoadingInitData(false);
    // The search text is in the store before the page exists. Filling the field from it must not
    // count as typing, hence the ban on requests while the page opens.
    store.handleFieldChange(Field::searchTicket, QStringLiteral("vpn"));
    EXPECT_CALL(*users.user, fetchTickets(_)).Times(0);
    ASSERT_NE(show("TicketsView"), nullptr);
    QQuickItem* search = host.item(QStringLiteral("searchTicket"));
    ASSERT_NE(search, nullptr);
    EXPECT_EQ(search->property("text").toString(), QStringLiteral("vpn"));
    ::testing::Mock::VerifyAndClearExpectations(users.user.get());

    QList<QueryMap> queries;
    // The queries are kept so that both their number and the filter text can be checked.
    EXPECT_CALL(*users.user, fetchTickets(_)).WillRepeatedly([&](QueryMap query) {
        queries << query;
        return tavix::testing::readyTask(TicketPage(pageOf<TicketModel>(1)));
    });
    host.click(search);
    // Two strokes turn vpn into vp and then into v.
    host.key(Qt::Key_Backspace);
    host.key(Qt::Key_Backspace);
    // The placeholder shows as soon as the text changes, before a request has been sent.
    EXPECT_TRUE(store.isRefreshTickets());
    EXPECT_TRUE(host.shown(QStringLiteral("ticketsLoading")));
    timers.advance(1s);
    host.settle();
    // One request for two strokes: the search waits until the typing pauses, and the filter is
    // built from the last text.
    ASSERT_EQ(queries.size(), 1);
    EXPECT_EQ(store.searchTicketText(), QStringLiteral("v"));
    EXPECT_EQ(queries[0].value(QStringLiteral("where")).toString(), UserService::ticketsFilter(QStringLiteral("v")));
    EXPECT_FALSE(host.shown(QStringLiteral("ticketsLoading")));
}

// The form and the picker are shown one after the other over the same store, so a choice made in
// one has to be seen in the other.
TEST_F(SupportPagesTest, FormRowsAndPickerFollowTheStore)
{
    router.push(QStringLiteral("/support"));
    store.openCreateTicket();
    ASSERT_NE(show("CreateTicketView"), nullptr);
    QQuickItem* priority = host.item(QStringLiteral("ticketPriority"));
    QQuickItem* department = host.item(QStringLiteral("ticketDepartment"));
    ASSERT_NE(priority, nullptr);
    ASSERT_NE(department, nullptr);
    EXPECT_EQ(priority->property("text").toString(), en().low());
    EXPECT_TRUE(priority->property("chosen").toBool());
    EXPECT_EQ(department->property("text").toString(), en().support());
    host.screenshot(QStringLiteral("create_ticket"));

    // A tap on the row opens the picker of its kind.
    host.click(priority);
    EXPECT_EQ(router.location(), QStringLiteral("/selecte_option_create_ticket"));
    // The row sends its kind along with the route. The page host does not follow the router, so
    // the picker is shown by hand below with the same kind.
    EXPECT_EQ(TicketOptionKind::fromVariant(router.matches().extra.toMap().value(QStringLiteral("typeOption"))),
              TicketOptionKind::priority);

    ASSERT_NE(showPicker(QVariant::fromValue(TicketOptionKind::priority)), nullptr);
    // Collects all marked rows instead of looking for one, so a second mark left behind would fail
    // the comparison.
    auto checkedIds = [this]() {
        QList<int> ids;
        for (int id = 1; id <= 4; ++id) {
            QQuickItem* row = host.item(QStringLiteral("option_%1").arg(id));
            if (row != nullptr && row->property("checked").toBool()) {
                ids << id;
            }
        }
        return ids;
    };
    EXPECT_EQ(checkedIds(), QList<int>{1});
    // Rows are named by id, so option_3 is high, the entry that has position 2 in the list.
    host.click(QStringLiteral("option_3"));
    EXPECT_EQ(store.selectedPriority(), PriorityFeedback::high);
    EXPECT_EQ(checkedIds(), QList<int>{3});
    // A choice does not close the picker; the user leaves it by going back.
    EXPECT_EQ(router.location(), QStringLiteral("/selecte_option_create_ticket"));
    host.screenshot(QStringLiteral("select_option"));

    // Nothing chosen: the placeholder in grey, and the picker marks the first entry.
    store.changeSelectedPriority(PriorityFeedback::empty);
    host.settle();
    EXPECT_EQ(checkedIds(), QList<int>{1});
    ASSERT_NE(show("CreateTicketView"), nullptr);
    // Looked up again, because the pointer from before belongs to the form shown first.
    priority = host.item(QStringLiteral("ticketPriority"));
    EXPECT_EQ(priority->property("text").toString(), en().low());
    // The text is the same as for a real choice of low; the chosen flag is what tells the two
    // apart.
    EXPECT_FALSE(priority->property("chosen").toBool());

    // Without a usable kind: no rows and no title.
    ASSERT_NE(showPicker(QStringLiteral("priority")), nullptr);
    // A kind given as text is refused, so the picker opens without entries.
    EXPECT_EQ(host.item(QStringLiteral("optionList"))->property("count").toInt(), 0);
    EXPECT_EQ(host.item(QStringLiteral("app_bar_title"))->property("text").toString(), QString());
}

TEST_F(SupportPagesTest, IncompleteFormOnScreenSendsNothing)
{
    router.push(QStringLiteral("/support"));
    store.openCreateTicket();
    EXPECT_CALL(*users.user, createTicket(_)).Times(0);
    ASSERT_NE(show("CreateTicketView"), nullptr);
    // The click gives the message field the focus; without it the key events below would not reach
    // the field.
    host.click(QStringLiteral("ticketMessageBox"));
    for (const QString& part : {QStringLiteral("first"), QStringLiteral("second")}) {
        for (const QChar c : part) {
            // Qt's key codes for letters are those of the capitals, so the code is taken from the
            // upper-case letter while the event's text keeps the lower-case one.
            QTest::sendKeyEvent(QTest::Click, &host.window(), Qt::Key(c.toUpper().unicode()), QString(c), Qt::NoModifier);
        }
        // Return comes between the two words and must add a line break, not send the form.
        if (part == u"first") {
            host.key(Qt::Key_Return);
        }
    }
    host.settle();
    EXPECT_EQ(store.messageText(), QStringLiteral("first\nsecond"));

    // The subject was never filled, so the tap ends in the snack bar and the typed message stays.
    host.click(QStringLiteral("ticketSend"));
    EXPECT_EQ(navigation.snackBarMessage(), en().enterFieldCreateTicket());
    EXPECT_EQ(router.location(), QStringLiteral("/create_ticket"));
    EXPECT_EQ(store.messageText(), QStringLiteral("first\nsecond"));
}

TEST_F(SupportPagesTest, ConversationSidesTimesAndClosedNotice)
{
    TicketModel ticket;
    ticket.id = 9;
    ticket.name = QStringLiteral("Connection drops every hour, on every server I try");
    // State 1 leaves the conversation open for writing; the second half uses state 3, which closes
    // it.
    ticket.state = 1;
    MessageModel staff;
    staff.id = 2;
    staff.text = QStringLiteral("We are on it");
    staff.created = QStringLiteral("2024-07-03T09:05:00");
    // No user but an admin id: this message belongs on the staff side, while the one with user 42
    // is the user's own.
    staff.userId = 0;
    staff.adminId = 5;
    MessageModel own;
    own.id = 1;
    // Markup in a message has to appear as typed; as rich text it could make the page fetch the
    // image.
    own.text = QStringLiteral("<img src=\"https://example.test/x.png\"> drops");
    // Without a date the time label is hidden instead of showing an empty or a wrong time.
    own.created = QString();
    own.userId = 42;
    // The store's order is newest first, so the staff message leads the list here and has to
    // appear lowest on the screen.
    openChat(ticket, {staff, own});
    ASSERT_NE(show("ChatScreen"), nullptr);

    EXPECT_EQ(host.item(QStringLiteral("app_bar_title"))->property("text").toString(), ticket.name);
    const QList<QQuickItem*> staffRows = all(QStringLiteral("staffMessage"));
    const QList<QQuickItem*> ownRows = all(QStringLiteral("ownMessage"));
    ASSERT_EQ(staffRows.size(), 1);
    ASSERT_EQ(ownRows.size(), 1);
    // Both helpers measure in scene coordinates, because a bubble's own x is relative to its row
    // and could not be compared with the edge of the list.
    auto bubbleX = [](QQuickItem* row) {
        return row->findChild<QQuickItem*>(QStringLiteral("messageBubble"))->mapToScene(QPointF()).x();
    };
    auto bubbleRight = [](QQuickItem* row) {
        auto* bubble = row->findChild<QQuickItem*>(QStringLiteral("messageBubble"));
        return bubble->mapToScene(QPointF(bubble->width(), 0)).x();
    };
    // Staff at the left edge, own at the right one (10 kept for the scrollbar).
    const QQuickItem* list = host.item(QStringLiteral("chatList"));
    ASSERT_NE(list, nullptr);
    const qreal listLeft = list->mapToScene(QPointF()).x();
    EXPECT_NEAR(bubbleX(staffRows[0]), listLeft, 0.5);
    EXPECT_NEAR(bubbleRight(ownRows[0]), listLeft + list->width() - 10, 0.5);
    // The newest (the store's first) at the bottom.
    EXPECT_GT(staffRows[0]->mapToScene(QPointF()).y(), ownRows[0]->mapToScene(QPointF()).y());
    EXPECT_EQ(staffRows[0]->findChild<QQuickItem*>(QStringLiteral("messageTime"))->property("text").toString(),
              QStringLiteral("09:05  03.07.2024"));
    EXPECT_FALSE(ownRows[0]->findChild<QQuickItem*>(QStringLiteral("messageTime"))->isVisible());
    EXPECT_EQ(ownRows[0]->findChild<QQuickItem*>(QStringLiteral("messageText"))->property("textFormat").toInt(),
              int(Qt::PlainText));
    EXPECT_TRUE(host.shown(QStringLiteral("chatSendIcon")));
    EXPECT_FALSE(host.shown(QStringLiteral("ticketWasClosed")));
    host.screenshot(QStringLiteral("ticket_chat"));

    // A closed ticket: its messages, and the notice in place of the input.
    host.clear();
    // Leaves the first conversation, so the second is opened from the same place. openChat then
    // sets fresh expectations for its two requests.
    router.pop();
    ticket.state = 3;
    openChat(ticket, {staff, own});
    ASSERT_NE(show("ChatScreen"), nullptr);
    // Closing a ticket takes away the input, not the history.
    EXPECT_EQ(all(QStringLiteral("staffMessage")).size(), 1);
    EXPECT_TRUE(host.shown(QStringLiteral("ticketWasClosed")));
    EXPECT_FALSE(host.shown(QStringLiteral("chatSend")));
    EXPECT_FALSE(host.shown(QStringLiteral("chatMessage")));
    host.screenshot(QStringLiteral("ticket_chat_closed"));
}

// The list goes from two messages to thirty while the page stays open, so the input's width has to
// follow the scrollbar's coming.
TEST_F(SupportPagesTest, InputEndsAtTheScrollbarOnlyWhileTheListScrolls)
{
    TicketModel ticket;
    ticket.id = 4;
    ticket.name = QStringLiteral("Long talk");
    ticket.state = 1;
    QList<MessageModel> few;
    for (qint64 i = 1; i <= 2; ++i) {
        MessageModel message;
        message.id = i;
        message.text = QStringLiteral("Message %1").arg(i);
        // Odd ids get user 1 and even ids user 0, so own and staff messages alternate.
        message.userId = i % 2;
        few << message;
    }
    openChat(ticket, few);
    ASSERT_NE(show("ChatScreen"), nullptr);
    QQuickItem* box = host.item(QStringLiteral("chatInputBox"));
    ASSERT_NE(box, nullptr);
    const qreal full = box->parentItem()->width();
    // Two messages fit the view, so there is no scrollbar and the input takes the whole width of
    // its parent.
    EXPECT_EQ(box->width(), full);

    QList<MessageModel> many;
    for (qint64 i = 1; i <= 30; ++i) {
        MessageModel message;
        message.id = i;
        message.text = QStringLiteral("Message %1").arg(i);
        message.userId = i % 2;
        message.created = QStringLiteral("2024-07-03T09:05:00");
        many << message;
    }
    PaginationModel<MessageModel> page;
    page.items = many;
    // Sending posts the message and then loads the conversation again. The second answer brings
    // the thirty messages, which lets the list grow without a new page.
    EXPECT_CALL(*users.user, createMessageTicket(_)).WillOnce(ReturnTask(Either<bool>(true)));
    EXPECT_CALL(*users.user, fetchTicketMessages(_)).WillOnce(ReturnTask(MessagePage(page)));
    Started<> send(store.sendMessageTask());
    timers.advance(1s);
    host.settle();
    ASSERT_TRUE(send.done());
    // The 10 pixels are the strip that the scrollbar takes, the same as on the right of the own
    // bubbles.
    EXPECT_EQ(box->width(), full - 10);
    // The rows were updated in place, some to the other side: each bubble sits on its own side.
    const QQuickItem* list = host.item(QStringLiteral("chatList"));
    const qreal right = list->mapToScene(QPointF(list->width() - 10, 0)).x();
    const qreal left = list->mapToScene(QPointF()).x();
    for (const QString& side : {QStringLiteral("ownMessage"), QStringLiteral("staffMessage")}) {
        const QList<QQuickItem*> rows = all(side);
        // Without this check a side with no rows would pass the loop below unmeasured.
        ASSERT_FALSE(rows.isEmpty());
        for (QQuickItem* row : rows) {
            auto* bubble = row->findChild<QQuickItem*>(QStringLiteral("messageBubble"));
            const qreal x = bubble->mapToScene(QPointF()).x();
            if (side == u"ownMessage") {
                EXPECT_NEAR(x + bubble->width(), right, 0.5);
                // Bubbles may be at most 320 wide; the half pixel allows for rounding.
                EXPECT_LT(bubble->width(), 320.5);
            } else {
                EXPECT_NEAR(x, left, 0.5);
            }
        }
    }
    host.screenshot(QStringLiteral("ticket_chat_long"));
}

// Each language is loaded before its pages are built, and the texts on them are compared with
// those of the same language, so a label that is fixed in one language fails in the others.
TEST_F(SupportPagesTest, PagesSpeakEveryLanguage)
{
    users.service.setLoadingInitData(false);
    // Preselects the support department, whose name the form's row has to show in each language.
    store.openCreateTicket();
    for (const char* language : {"en", "ru", "de", "fr", "es", "tr"}) {
        SCOPED_TRACE(language);
        ASSERT_TRUE(LocalizationScope::instance().load(QLocale(QString::fromLatin1(language))));
        // Fetched after the load, so that it refers to the texts of this turn's language.
        const AppLocalizations& texts = *AppLocalizations::of();
        ASSERT_NE(show("TicketsView"), nullptr);
        EXPECT_EQ(host.item(QStringLiteral("openTicket"))->property("title").toString(), texts.openTicket());
        EXPECT_EQ(host.item(QStringLiteral("searchTicket"))->property("hintText").toString(), texts.search());
        ASSERT_NE(show("CreateTicketView"), nullptr);
        EXPECT_EQ(host.item(QStringLiteral("app_bar_title"))->property("text").toString(), texts.newTicket());
        EXPECT_EQ(host.item(QStringLiteral("ticketSend"))->property("title").toString(), texts.send());
        EXPECT_EQ(host.item(QStringLiteral("ticketDepartment"))->property("text").toString(), texts.support());
        // No ticket has been opened in this test; the page must still come up with its input.
        ASSERT_NE(show("ChatScreen"), nullptr);
        EXPECT_EQ(host.item(QStringLiteral("chatMessage"))->property("hintText").toString(), texts.message() + "...");
        if (QStringLiteral("ru") == QLatin1String(language)) {
            // The conversation is on screen by now, so the form is shown once more for the
            // picture.
            ASSERT_NE(show("CreateTicketView"), nullptr);
            host.screenshot(QStringLiteral("create_ticket_ru"));
        }
    }
}

}  // namespace
}  // namespace tavix
