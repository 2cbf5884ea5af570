// The support tickets list (TicketsView) and a ticket's conversation (ChatScreen), each shown
// offscreen over a user store: from the store's list receiving its rows to the first drawn frame,
// 500 rows against 10, alternating in one run. The lists build only the rows in view, so 500 rows
// should cost little more than 10. Prints the medians' ratios.
// Usage: bench_ticket_pages [rounds, default 30] (options starting with '-' are ignored)
#include "bench/support/bench_util.h"
#include "shared/testing/support/fake_timer_service.h"
#include "tavix_app/app/logic/main_service.h"
#include "tavix_app/app/logic/navigation_service.h"
#include "tavix_app/app/logic/user_store.h"
#include "tavix_app/l10n/localization_scope.h"
#include "tavix_app/qml_module.h"
#include "tavix_app/resources/app_platform_config.h"
#include "tavix_app/testing/fake_frame_scheduler.h"
#include "tavix_app/testing/main_service_harness.h"
#include "tavix_app/testing/user_service_harness.h"

#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

#include <cstdio>
#include <memory>

using namespace tavix;

namespace {

// Ids run from 1 to `count` with no repeats. An empty list comes back for 0.
QList<TicketModel> tickets(int count)
{
    QList<TicketModel> list;
    for (int i = 1; i <= count; ++i) {
        TicketModel ticket;
        ticket.id = i;
        ticket.name = QStringLiteral("Ticket %1: the connection drops now and then").arg(i);
        // Cycles through 1 to 4: i = 1 gives 2, i = 3 gives 4, i = 4 gives 1. Both list sizes
        // therefore hold a mix of priorities.
        ticket.priority = 1 + i % 4;
        ticket.state = 1;
        list << ticket;
    }
    return list;
}

// Each text has the same wording apart from its number, so the 10-row and the 500-row conversation
// differ in length, not in the kind of row.
QList<MessageModel> messages(int count)
{
    QList<MessageModel> list;
    for (int i = 1; i <= count; ++i) {
        MessageModel message;
        message.id = i;
        message.text = QStringLiteral("Message %1 of the conversation, long enough to wrap onto a second line of the bubble").arg(i);
        message.created = QStringLiteral("2024-07-03T09:05:00Z");
        // Odd ids get user 1 and even ids user 0, so neighbouring messages never share a user id.
        message.userId = i % 2;
        list << message;
    }
    return list;
}

// One page under test with its samples. It owns `item`, while `model` belongs to the user service
// in the harness, which has to outlive the page.
struct Page {
    const char* name;
    std::unique_ptr<QQuickItem> item;
    EntityListModel* model;
    std::function<void(int)> fill;
    std::vector<double> small;
    std::vector<double> large;
};

// From the rows arriving to the drawn frame; the list is emptied (and drawn) first.
double reset(Page& page, QQuickWindow& window, int rows)
{
    // Clearing and drawing the empty list outside the timed lambda keeps the removal of the
    // previous rows out of the sample. Otherwise a 10-row sample taken after 500 rows would also
    // pay for those 500.
    page.model->clear();
    window.grabWindow();
    return bench::timedMs([&]() {
        // The rows are built inside `fill`, so the time includes making the `count` model objects
        // as well as the view's reaction to them.
        page.fill(rows);
        window.grabWindow();  // renders the frame synchronously
    });
}

}  // namespace

int main(int argc, char** argv)
{
    // Has to come before QGuiApplication, which picks its platform plugin while it is constructed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    int rounds = 30;
    for (int i = 1; i < argc; ++i) {
        if (argv[i][0] != '-') {
            // `atoi` gives 0 for text that is not a number, and the lower bound turns that into 1,
            // so each median has at least one sample.
            rounds = std::max(1, std::atoi(argv[i]));
        }
    }
    AppPlatformConfig::init();
    LocalizationScope::instance().load(QLocale(QStringLiteral("en")));

    tavix::testing::FakeTimerService timers;
    tavix::testing::FakeFrameScheduler frames;
    NavigationService navigation(timers, &frames);
    tavix::testing::UserServiceHarness users(navigation, timers);
    tavix::testing::MainServiceHarness mainHarness(timers);
    UserStore store(UserStore::Collaborators{&users.service, &users.vpn, &mainHarness.service, &navigation, &timers, &frames},
                    QString());
    users.service.setLoadingInitData(false);

    QQmlEngine engine;
    registerQmlModule(engine);
    QQuickWindow window;
    window.resize(370, 600);
    window.show();

    // Declared after the engine and the window, so the items are destroyed before both.
    // setParentItem only places an item in the scene; the unique_ptr in Page stays its owner.
    std::vector<Page> pages;
    for (const char* name : {"TicketsView", "ChatScreen"}) {
        QQmlComponent component(&engine);
        component.setData(QByteArray("import Tavix\n") + name + " {}", QUrl(QStringLiteral("qrc:/bench_ticket_pages.qml")));
        // The store is handed over as an initial property, so bindings that read `userStore` find
        // it set when they are first evaluated.
        std::unique_ptr<QQuickItem> item(qobject_cast<QQuickItem*>(
            component.createWithInitialProperties({{QStringLiteral("userStore"), QVariant::fromValue<QObject*>(&store)}})));
        if (item == nullptr) {
            std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
            return 1;
        }
        item->setSize(QSizeF(370, 600));
        const bool isList = QByteArray(name) == "TicketsView";
        EntityListModel* model = isList ? users.service.ticketsModel() : users.service.messagesModel();
        // The two lambdas have different types, so both branches are wrapped in std::function to
        // give the conditional one type.
        std::function<void(int)> fill = isList ? std::function<void(int)>([model](int n) { model->setItems(tickets(n)); })
                                               : std::function<void(int)>([model](int n) { model->setItems(messages(n)); });
        pages.push_back(Page{name, std::move(item), model, std::move(fill), {}, {}});
    }

    for (Page& page : pages) {
        page.item->setParentItem(window.contentItem());
        reset(page, window, 500);  // warm up: types compiled, pictures cached
        reset(page, window, 10);
        // Hidden until its turn, so a grabbed frame contains just the page being measured.
        page.item->setVisible(false);
    }
    for (int round = 0; round < rounds; ++round) {
        for (Page& page : pages) {
            page.item->setVisible(true);
            // Both sizes are measured back to back in each round, so a slow phase of the machine
            // weighs on both sides of the ratio.
            page.small.push_back(reset(page, window, 10));
            page.large.push_back(reset(page, window, 500));
            page.item->setVisible(false);
        }
    }
    for (const Page& page : pages) {
        const double small = bench::median(page.small);
        const double large = bench::median(page.large);
        std::printf("%s, median of %d rounds: 10 rows %.2f ms, 500 rows %.2f ms\n", page.name, rounds, small, large);
        // With medians of 4 ms and 6 ms this prints 1.50. The goal is only printed: the exit code
        // stays 0 above it too.
        std::printf("RESULT ticket_pages %s: 500/10 = %.2f (goal <= 2)\n", page.name, large / small);
    }
    return 0;
}
