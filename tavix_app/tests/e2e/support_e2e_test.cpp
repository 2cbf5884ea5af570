// The support pages driven end to end: the tickets list with its search and pull, a new ticket
// through the form and the option picker, and a ticket's conversation.
#include "tavix_app/tests/e2e/app_driver.h"
#include "tavix_app/tests/e2e/flow_steps.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

using tavix::e2e::AppDriver;
using tavix::e2e::MenuEntry;
using tavix::e2e::SidebarEntry;
using tavix::e2e::openMenuEntry;
using tavix::e2e::waitForSnackBar;

// Drives the support pages through the running program and checks both the items on screen and the
// requests in the service's journal. The small helpers turn the user store's flags, the visible
// rows and the journal into values to compare, and the page helpers click and then wait until the
// page has settled. A flow signs in first, then opens the support page, since the list and the
// store exist only behind the main flow. Counts are taken before an action and compared after it,
// so earlier requests do not disturb a check. The last flow runs only under a Russian system
// language.
QObject* userStore(AppDriver& app)
{
    // Looked up afresh on each call and null until the main flow exists, which waitForList treats
    // as not ready yet.
    const QQuickItem* flow = app.find(QStringLiteral("mainFlow"));
    return flow ? flow->property("userStore").value<QObject*>() : nullptr;
}

// The subjects of the rows the list shows.
QStringList ticketTitles(AppDriver& app)
{
    QStringList titles;
    // Rows that are found but not visible are left out. The result keeps the order of findAll, and
    // the checks that compare whole lists depend on that order.
    for (QQuickItem* row : app.findAll(QStringLiteral("ticketRow"))) {
        if (row->isVisible()) {
            titles << row->property("title").toString();
        }
    }
    return titles;
}

// The list shows its rows (or its empty block) again: no search or reload on its way.
bool waitForList(AppDriver& app)
{
    // All four conditions must hold in the same poll: a store, no ticket refresh, no initial user
    // load, and the content on screen. Since this also holds before a reload has begun, a caller
    // that triggers one must first wait for its start.
    return app.waitUntil([&app]() {
        QObject* store = userStore(app);
        return store != nullptr && !store->property("isRefreshTickets").toBool()
               && !store->property("isLoadingInitUser").toBool() && app.shows(QStringLiteral("ticketsContent"));
    });
}

// The tickets list requests of the journal.
QJsonArray ticketLists(AppDriver& app)
{
    QJsonArray lists;
    // Listing and creating share this path, so the method alone tells them apart.
    for (const QJsonValue& entry : app.service().requests(QStringLiteral("/api/support"))) {
        if (entry.toObject().value(QStringLiteral("method")).toString() == u"GET") {
            lists.append(entry);
        }
    }
    return lists;
}

QJsonArray ticketPosts(AppDriver& app)
{
    // Counterpart of ticketLists for creation requests. Callers compare its size before and after
    // a send to prove that exactly one, or none, went out.
    QJsonArray posts;
    for (const QJsonValue& entry : app.service().requests(QStringLiteral("/api/support"))) {
        if (entry.toObject().value(QStringLiteral("method")).toString() == u"POST") {
            posts.append(entry);
        }
    }
    return posts;
}

// The name condition of a list request's filter; "" without one.
QString nameCondition(const QJsonValue& request)
{
    // The filter is JSON text inside a query parameter, so it is parsed a second time. A where of
    // {"name":"ilike(\"%ticket 2%\")"} gives ilike("%ticket 2%"); a missing or unparsable where
    // ends as an empty object and so as "".
    const QString where = request.toObject().value(QStringLiteral("query")).toObject().value(QStringLiteral("where")).toString();
    return QJsonDocument::fromJson(where.toUtf8()).object().value(QStringLiteral("name")).toString();
}

// Expects a signed-in program. It returns void because the fatal assertions need that, and a
// failure leaves only this helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE to stop as well.
void openSupport(AppDriver& app)
{
    ASSERT_NO_FATAL_FAILURE(openMenuEntry(app, SidebarEntry::settings, MenuEntry::support));
    ASSERT_TRUE(app.waitForLocation(QStringLiteral("/support")));
    ASSERT_NE(app.waitFor(QStringLiteral("ticketsView")), nullptr);
    ASSERT_TRUE(waitForList(app));
}

// Replaces the search text by `text`, typed key by key, and waits for the list it loads.
void search(AppDriver& app, const QString& text)
{
    app.click(QStringLiteral("searchTicket"));
    // Selecting everything and deleting it clears the old text first. With an empty `text` nothing
    // is typed afterwards, and the deletion alone is the change that triggers the load.
    app.pressKey(Qt::Key_A, Qt::ControlModifier);
    app.pressKey(Qt::Key_Backspace);
    app.typeText(text);
    // The refresh must be seen to start before its end is awaited. Without this line waitForList
    // could pass at once on the old rows, before the typed text has led to a request.
    ASSERT_TRUE(app.waitUntil([&app]() { return userStore(app)->property("isRefreshTickets").toBool(); }));
    ASSERT_TRUE(waitForList(app));
}

// On the form: the picker of that row, the option with that id, and back.
void pick(AppDriver& app, const QString& row, int id)
{
    // Right after the picker's pop the first press may still go to the page that left: tap again.
    app.click(row);
    // The second tap is made only if the picker has not opened within the shorter wait, so it does
    // not land on a picker that is already there.
    if (!app.waitUntil([&]() { return app.location() == u"/selecte_option_create_ticket"; }, 3000)) {
        app.click(row);
    }
    ASSERT_TRUE(app.waitForLocation(QStringLiteral("/selecte_option_create_ticket")));
    // The id becomes part of the object name: 3 looks for option_3.
    const QString option = QStringLiteral("option_%1").arg(id);
    ASSERT_NE(app.waitFor(option), nullptr);
    app.click(option);
    // The choice must show as checked before leaving. Choosing does not close the picker here, so
    // the back button is pressed separately.
    ASSERT_TRUE(app.waitUntil([&]() { return app.find(option)->property("checked").toBool(); }));
    app.screenshot(QStringLiteral("support_picker_") + row);
    app.click(QStringLiteral("app_bar_back"));
    ASSERT_TRUE(app.waitForLocation(QStringLiteral("/create_ticket")));
    // The picker is gone from the screen before the form's rows take clicks again.
    ASSERT_TRUE(app.waitUntil([&]() { return !app.shows(QStringLiteral("selectOptionScreen")); }));
}

// Runs as one long session in which each step builds on the state left by the one before: the
// cleared search restores the full list for the pull, and the created ticket is what the later
// search finds.
TEST(SupportFlow, SearchPullAndANewTicket)
{
    AppDriver app;
    app.start();
    ASSERT_NO_FATAL_FAILURE(tavix::e2e::signInWithDemoAccount(app));
    // Taken between sign-in and opening the page, so that any request caused by the page itself
    // would show as a difference.
    const int signInLists = ticketLists(app).size();
    ASSERT_NO_FATAL_FAILURE(openSupport(app));
    // The list loaded at sign-in: showing the page asks nothing.
    EXPECT_EQ(ticketLists(app).size(), signInLists);
    EXPECT_EQ(ticketTitles(app),
              (QStringList{QStringLiteral("Demo ticket 1"), QStringLiteral("Demo ticket 2"), QStringLiteral("Demo ticket 3")}));
    app.screenshot(QStringLiteral("support_tickets"));

    // Typed key by key: one request, for the whole text.
    int before = ticketLists(app).size();
    ASSERT_NO_FATAL_FAILURE(search(app, QStringLiteral("ticket 2")));
    const QJsonArray searched = ticketLists(app);
    // Fatal, because last() below needs an entry. Eight keys are typed, and a request for each of
    // them would give before + 8.
    ASSERT_EQ(searched.size(), before + 1);
    EXPECT_EQ(nameCondition(searched.last()), QStringLiteral("ilike(\"%ticket 2%\")"));
    EXPECT_EQ(ticketTitles(app), QStringList{QStringLiteral("Demo ticket 2")});
    app.screenshot(QStringLiteral("support_search"));

    ASSERT_NO_FATAL_FAILURE(search(app, QStringLiteral("no such ticket")));
    EXPECT_TRUE(ticketTitles(app).isEmpty());
    // With no match the empty block takes the place of the rows, while the button for a new ticket
    // stays reachable.
    EXPECT_TRUE(app.shows(QStringLiteral("ticketsEmpty")));
    EXPECT_TRUE(app.shows(QStringLiteral("openTicket")));
    app.screenshot(QStringLiteral("support_empty"));

    ASSERT_NO_FATAL_FAILURE(search(app, QString()));
    EXPECT_EQ(ticketTitles(app).size(), 3);
    // An empty search text sends no name condition at all, rather than a pattern that matches
    // everything.
    EXPECT_TRUE(nameCondition(ticketLists(app).last()).isEmpty());

    // A pull reloads.
    before = ticketLists(app).size();
    // Pulled past bounds the list moves less than the mouse: far enough to arm the refresh.
    app.drag(app.find(QStringLiteral("ticketRow")), QPointF(0, 380));
    // The new request is awaited before the list, since waitForList alone could pass before the
    // pull has started anything. The comparison is exact, so a pull that asked twice would not
    // settle here.
    ASSERT_TRUE(app.waitUntil([&]() { return ticketLists(app).size() == before + 1; }));
    ASSERT_TRUE(waitForList(app));
    EXPECT_EQ(ticketTitles(app).size(), 3);

    // A new ticket: subject, "High", "Refund" and a message of two lines.
    const QString subject = QStringLiteral("Say \"hi\" \\ 1+1 & 100%");
    app.click(QStringLiteral("openTicket"));
    ASSERT_TRUE(app.waitForLocation(QStringLiteral("/create_ticket")));
    ASSERT_NE(app.waitFor(QStringLiteral("createTicketView")), nullptr);
    app.screenshot(QStringLiteral("support_form_fresh"));
    app.click(QStringLiteral("ticketSubject"));
    app.typeText(subject);
    // The ids given here are what the request carries later, while the form's rows show their
    // labels: 3 shows as "High" and, for the department, 2 as "Refund".
    ASSERT_NO_FATAL_FAILURE(pick(app, QStringLiteral("ticketPriority"), 3));
    ASSERT_NO_FATAL_FAILURE(pick(app, QStringLiteral("ticketDepartment"), 2));
    EXPECT_EQ(app.text(QStringLiteral("ticketPriority")), QStringLiteral("High"));
    EXPECT_EQ(app.text(QStringLiteral("ticketDepartment")), QStringLiteral("Refund"));
    EXPECT_EQ(app.text(QStringLiteral("ticketSubject")), subject);
    app.click(QStringLiteral("ticketMessageBox"));
    app.typeText(QStringLiteral("It stops"));
    // Return in the message box adds a line break instead of sending, so the text becomes "It
    // stops\nevery hour".
    app.pressKey(Qt::Key_Return);
    app.typeText(QStringLiteral("every hour"));
    app.screenshot(QStringLiteral("support_form_filled"));

    // A failing service keeps the form as it was.
    app.service().addFault({{QStringLiteral("method"), QStringLiteral("POST")},
                            {QStringLiteral("path"), QStringLiteral("/api/support")},
                            {QStringLiteral("status"), 500},
                            {QStringLiteral("times"), 1}});
    // The fault applies once, so this first send gets the 500 and the second one below reaches the
    // service normally.
    app.click(QStringLiteral("ticketSend"));
    ASSERT_TRUE(waitForSnackBar(app, tavix::e2e::tableText(QStringLiteral("en"), QStringLiteral("errorTicketWasCreated"))));
    // The form must have finished the failed attempt before it is sent again.
    ASSERT_TRUE(app.waitUntil([&]() { return !userStore(app)->property("isCreatingTicket").toBool(); }));
    EXPECT_EQ(app.location(), QStringLiteral("/create_ticket"));
    EXPECT_EQ(app.text(QStringLiteral("ticketSubject")), subject);
    EXPECT_EQ(app.text(QStringLiteral("ticketMessage")), QStringLiteral("It stops\nevery hour"));
    EXPECT_EQ(app.text(QStringLiteral("ticketPriority")), QStringLiteral("High"));
    app.screenshot(QStringLiteral("support_form_failed"));

    // Counted after the failed attempt, so the comparison below covers the second send alone.
    const int posts = ticketPosts(app).size();
    app.click(QStringLiteral("ticketSend"));
    ASSERT_TRUE(app.waitForLocation(QStringLiteral("/support")));
    ASSERT_NE(app.waitFor(QStringLiteral("ticketSentOverlay")), nullptr);
    const QJsonArray sent = ticketPosts(app);
    ASSERT_EQ(sent.size(), posts + 1);
    // The whole body is compared, so a missing or additional field fails as well. It also shows
    // that the values kept after the failure are the ones sent.
    EXPECT_EQ(sent.last().toObject().value(QStringLiteral("body")).toObject(),
              (QJsonObject{{QStringLiteral("name"), subject},
                           {QStringLiteral("text"), QStringLiteral("It stops\nevery hour")},
                           {QStringLiteral("priority"), 3},
                           {QStringLiteral("department"), 2}}));
    ASSERT_TRUE(waitForList(app));
    // The new ticket is expected at the top. value(0) yields an empty string for an empty list, so
    // the check fails without reading out of range.
    EXPECT_EQ(ticketTitles(app).value(0), subject);
    app.screenshot(QStringLiteral("support_sent_dialog"));
    // The button is looked up inside the overlay, so an item of the same name elsewhere cannot be
    // clicked by mistake.
    app.click(app.find(QStringLiteral("ticketSentOverlay"))->findChild<QQuickItem*>(QStringLiteral("alertConfirm")));
    ASSERT_TRUE(app.waitUntil([&]() { return !app.shows(QStringLiteral("ticketSentOverlay")); }));

    // The subject's quotes, backslash, "+", "&" and "%" reach the service as typed.
    before = ticketLists(app).size();
    ASSERT_NO_FATAL_FAILURE(search(app, QStringLiteral("\"hi\" \\ 1+1 &")));
    ASSERT_EQ(ticketLists(app).size(), before + 1);
    EXPECT_EQ(nameCondition(ticketLists(app).last()), QStringLiteral("ilike(\"%\\\"hi\\\" \\\\ 1+1 &%\")"));
    EXPECT_EQ(ticketTitles(app), QStringList{subject});

    // Reopened, the form is empty; without a subject it sends nothing.
    app.click(QStringLiteral("openTicket"));
    ASSERT_TRUE(app.waitForLocation(QStringLiteral("/create_ticket")));
    ASSERT_NE(app.waitFor(QStringLiteral("createTicketView")), nullptr);
    // Nothing of the sent ticket is carried over, and the priority is back at its default.
    EXPECT_EQ(app.text(QStringLiteral("ticketSubject")), QString());
    EXPECT_EQ(app.text(QStringLiteral("ticketMessage")), QString());
    EXPECT_EQ(app.text(QStringLiteral("ticketPriority")), QStringLiteral("Low"));
    app.click(QStringLiteral("ticketMessageBox"));
    app.typeText(QStringLiteral("No subject"));
    app.click(QStringLiteral("ticketSend"));
    ASSERT_TRUE(waitForSnackBar(app, tavix::e2e::tableText(QStringLiteral("en"), QStringLiteral("enterFieldCreateTicket"))));
    // Checked after the notice has appeared, when the press has been handled. The count still
    // includes only the one ticket sent above.
    EXPECT_EQ(ticketPosts(app).size(), posts + 1);
    EXPECT_EQ(app.location(), QStringLiteral("/create_ticket"));
    app.screenshot(QStringLiteral("support_form_incomplete"));
}

// The row of the list with that subject.
QQuickItem* ticketRow(AppDriver& app, const QString& subject)
{
    // Returns the first visible match, or null while the list does not show that subject, which
    // lets openTicket poll it.
    for (QQuickItem* row : app.findAll(QStringLiteral("ticketRow"))) {
        if (row->isVisible() && row->property("title").toString() == subject) {
            return row;
        }
    }
    return nullptr;
}

// Taps the ticket's row and waits for its conversation's messages.
void openTicket(AppDriver& app, const QString& subject, bool screenshotLoading = false)
{
    // The row is fetched only once the list has settled and then clicked at once, so the pointer
    // is not held across a reload that could replace the rows.
    ASSERT_TRUE(waitForList(app));
    ASSERT_TRUE(app.waitUntil([&]() { return ticketRow(app, subject) != nullptr; }));
    QQuickItem* row = ticketRow(app, subject);
    app.click(row);
    ASSERT_TRUE(app.waitForLocation(QStringLiteral("/ticket_chat")));
    ASSERT_NE(app.waitFor(QStringLiteral("chatScreen")), nullptr);
    // Only a caller that asks for it requires the loading placeholder to be seen; the others go
    // straight on to the message list.
    if (screenshotLoading) {
        ASSERT_NE(app.waitFor(QStringLiteral("chatPlaceholder")), nullptr);
        app.screenshot(QStringLiteral("support_chat_loading"));
    }
    ASSERT_NE(app.waitFor(QStringLiteral("chatList")), nullptr);
    EXPECT_EQ(app.text(QStringLiteral("app_bar_title")), subject);
}

// `side` is the object name of the bubbles, ownMessage or staffMessage. The order is that of
// findAll, so position on screen has to be read from the items themselves.
QStringList messageTexts(AppDriver& app, const QString& side)
{
    QStringList texts;
    for (QQuickItem* entry : app.findAll(side)) {
        if (entry->isVisible()) {
            texts << entry->property("text").toString();
        }
    }
    return texts;
}

// Takes a single ticket from open to answered to closed. The staff's side is played through the
// service's control path, and the conversation is left and opened again after each of those calls
// to load the change.
TEST(SupportFlow, ConversationSendRepliesAndClosing)
{
    AppDriver app;
    app.start();
    ASSERT_NO_FATAL_FAILURE(tavix::e2e::signInWithDemoAccount(app));
    ASSERT_NO_FATAL_FAILURE(openSupport(app));
    const QString subject = QStringLiteral("Demo ticket 1");
    ASSERT_NO_FATAL_FAILURE(openTicket(app, subject, true));

    // Both sides, each with its time.
    EXPECT_EQ(messageTexts(app, QStringLiteral("ownMessage")), QStringList{QStringLiteral("Demo question 1")});
    EXPECT_EQ(messageTexts(app, QStringLiteral("staffMessage")), QStringList{QStringLiteral("Support answer 1")});
    for (QQuickItem* time : app.findAll(QStringLiteral("messageTime"))) {
        EXPECT_TRUE(time->isVisible());
        // The pattern wants hours and minutes, exactly two spaces, then day, month and a
        // four-digit year, with nothing before or after.
        EXPECT_TRUE(QRegularExpression(QStringLiteral(R"(^\d\d:\d\d  \d\d\.\d\d\.\d{4}$)"))
                        .match(time->property("text").toString())
                        .hasMatch())
            << time->property("text").toString().toStdString();
    }
    app.screenshot(QStringLiteral("support_chat"));

    // Enter sends nothing; the send mark does, and the new bubble is the newest, at the bottom.
    const int sentBefore = app.service().requests(QStringLiteral("/api/support_message")).size();
    app.click(QStringLiteral("chatMessage"));
    app.typeText(QStringLiteral("Still dropping"));
    app.pressKey(Qt::Key_Return);
    // The count covers every request on this path, whatever its method, so it proves that Return
    // caused no traffic at all.
    EXPECT_EQ(app.service().requests(QStringLiteral("/api/support_message")).size(), sentBefore);
    app.click(QStringLiteral("chatSend"));
    // One message came with the demo ticket, so two means the sent one has been added. The input
    // is expected to empty as well.
    ASSERT_TRUE(app.waitUntil([&]() { return messageTexts(app, QStringLiteral("ownMessage")).size() == 2; }));
    ASSERT_TRUE(app.waitUntil([&]() { return app.text(QStringLiteral("chatMessage")).isEmpty(); }));
    QQuickItem* newest = nullptr;
    for (QQuickItem* entry : app.findAll(QStringLiteral("ownMessage"))) {
        // Position decides, not the order of findAll. Mapping each bubble's origin to the scene
        // makes the heights comparable, and the largest y is the lowest bubble.
        if (entry->isVisible() && (newest == nullptr || entry->mapToScene(QPointF()).y() > newest->mapToScene(QPointF()).y())) {
            newest = entry;
        }
    }
    ASSERT_NE(newest, nullptr);
    // Equal to the typed words alone, so the Return pressed before left no line break in the
    // message.
    EXPECT_EQ(newest->property("text").toString(), QStringLiteral("Still dropping"));
    app.screenshot(QStringLiteral("support_chat_sent"));

    // A reply of the staff shows on reopening.
    app.click(QStringLiteral("app_bar_back"));
    ASSERT_TRUE(app.waitForLocation(QStringLiteral("/support")));
    // The id is not shown on the page, so it is read from the body of the message just sent. If
    // there are several posts the last one wins, and 0 remains if there is none, which the
    // assertion below catches.
    qint64 ticketId = 0;
    for (const QJsonValue& entry : app.service().requests(QStringLiteral("/api/support_message"))) {
        if (entry.toObject().value(QStringLiteral("method")).toString() == u"POST") {
            ticketId = entry.toObject().value(QStringLiteral("body")).toObject().value(QStringLiteral("ticket_id")).toInteger();
        }
    }
    ASSERT_GT(ticketId, 0);
    // Integer division keeps the class of the status: 200 to 299 give 2, while 404 gives 4 and
    // fails.
    ASSERT_EQ(app.service()
                      .call("POST", QStringLiteral("/control/support_reply"),
                            QJsonObject{{QStringLiteral("ticket_id"), ticketId}, {QStringLiteral("text"), QStringLiteral("Fixed on our side")}})
                      .status / 100,
              2);
    ASSERT_NO_FATAL_FAILURE(openTicket(app, subject));
    // Polled, because the list being there does not yet mean that the new reply is in it.
    ASSERT_TRUE(app.waitUntil([&]() { return messageTexts(app, QStringLiteral("staffMessage")).contains(QStringLiteral("Fixed on our side")); }));
    EXPECT_TRUE(app.shows(QStringLiteral("chatSend")));

    // Closed by the staff: the notice instead of the input, the messages still there.
    app.click(QStringLiteral("app_bar_back"));
    ASSERT_TRUE(app.waitForLocation(QStringLiteral("/support")));
    // The same control call as before, now with a state beside the text, so one request both
    // answers and closes the ticket.
    ASSERT_EQ(app.service()
                      .call("POST", QStringLiteral("/control/support_reply"),
                            QJsonObject{{QStringLiteral("ticket_id"), ticketId},
                                        {QStringLiteral("text"), QStringLiteral("Closing this ticket")},
                                        {QStringLiteral("state"), 3}})
                      .status / 100,
              2);
    ASSERT_NO_FATAL_FAILURE(openTicket(app, subject));
    ASSERT_TRUE(app.waitUntil([&]() { return app.shows(QStringLiteral("ticketWasClosed")); }));
    // Read only after the notice has appeared, so the missing input is not just a page that is
    // still loading.
    EXPECT_FALSE(app.shows(QStringLiteral("chatSend")));
    EXPECT_FALSE(app.shows(QStringLiteral("chatMessage")));
    // The demo question and "Still dropping".
    EXPECT_EQ(messageTexts(app, QStringLiteral("ownMessage")).size(), 2);
    app.screenshot(QStringLiteral("support_chat_closed"));
}

}  // namespace

namespace {

// The program in a Russian system: the list, the form, the picker and a conversation.
TEST(SupportFlow, PagesInRussian)
{
    // Qt reads the system language once per process: this flow's ctest entry starts it in Russian.
    if (QLocale::system().language() != QLocale::Russian) {
        // Skipping leaves the test before the program is started, and the result is reported as
        // skipped rather than passed.
        GTEST_SKIP() << "needs a Russian system language (LANG=ru_RU.UTF-8), as its ctest entry sets";
    }
    AppDriver app;
    app.start();
    ASSERT_NO_FATAL_FAILURE(tavix::e2e::signInWithDemoAccount(app));
    ASSERT_NO_FATAL_FAILURE(openSupport(app));
    // Expected texts come from the translation table by key, so rewording a translation does not
    // break this flow.
    const auto ru = [](const char* key) { return tavix::e2e::tableText(QStringLiteral("ru"), QString::fromLatin1(key)); };
    EXPECT_EQ(app.text(QStringLiteral("openTicket"), "title"), ru("openTicket"));
    app.screenshot(QStringLiteral("support_tickets_ru"));

    app.click(QStringLiteral("openTicket"));
    ASSERT_NE(app.waitFor(QStringLiteral("createTicketView")), nullptr);
    // Nothing has been picked yet, so these are the form's defaults in translated form.
    EXPECT_EQ(app.text(QStringLiteral("ticketPriority")), ru("low"));
    EXPECT_EQ(app.text(QStringLiteral("ticketDepartment")), ru("support"));
    app.screenshot(QStringLiteral("support_form_ru"));
    app.click(QStringLiteral("ticketDepartment"));
    // Waiting for this option makes sure the picker has its entries before the screenshot.
    ASSERT_NE(app.waitFor(QStringLiteral("option_4")), nullptr);
    app.screenshot(QStringLiteral("support_picker_ru"));
    // Leaves the picker without choosing. The first back returns to the form and the second to the
    // list, and each is awaited so that the next click meets the right page.
    app.click(QStringLiteral("app_bar_back"));
    ASSERT_TRUE(app.waitForLocation(QStringLiteral("/create_ticket")));
    app.click(QStringLiteral("app_bar_back"));
    ASSERT_TRUE(app.waitForLocation(QStringLiteral("/support")));

    ASSERT_NO_FATAL_FAILURE(openTicket(app, QStringLiteral("Demo ticket 2")));
    // The three dots are not part of the table's text; they are expected after it.
    EXPECT_EQ(app.text(QStringLiteral("chatMessage"), "hintText"), ru("message") + QStringLiteral("..."));
    app.screenshot(QStringLiteral("support_chat_ru"));
}

}  // namespace
