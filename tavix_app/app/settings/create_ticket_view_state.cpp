/*
 * Runs a ticket form without keeping any of its data: subject, message, priority and department
 * are read from the user store each time they are needed. The stores and the navigation service
 * are set from outside and held through QPointer, so each may be absent or destroyed while this
 * object lives. Changes of the store's choices and of the language both end in selectionChanged,
 * on which QML reads the row texts again. Sending first checks the store's values, then either
 * shows a snack bar or starts the post, whose callback touches the main store alone.
 */
#include "tavix_app/app/settings/create_ticket_view_state.h"

#include "tavix_app/app/logic/main_store.h"
#include "tavix_app/app/logic/navigation_service.h"
#include "tavix_app/app/logic/user_store.h"
#include "tavix_app/l10n/localization_scope.h"

#include <QVariantMap>

namespace tavix {

namespace {

const QString optionRoute = QStringLiteral("/selecte_option_create_ticket");

}  // namespace

CreateTicketViewState::CreateTicketViewState(QObject* parent) : QObject(parent)
{
    // The row texts are looked up in the current text table on each read, so a change of language
    // must announce them as well.
    connect(&LocalizationScope::instance(), &LocalizationScope::currentChanged, this,
            &CreateTicketViewState::selectionChanged);
}

CreateTicketViewState::~CreateTicketViewState() = default;

bool CreateTicketViewState::isComplete(const QString& subject, const QString& message, PriorityFeedback::Value priority,
                                       SupportDepartmentType::Value department)
{
    return !subject.isEmpty() && !message.isEmpty() && !PriorityFeedback::isEmpty(priority)
           && !SupportDepartmentType::isEmpty(department);
}

QObject* CreateTicketViewState::userStoreObject() const
{
    return m_userStore;
}

void CreateTicketViewState::setUserStoreObject(QObject* store)
{
    setUserStore(qobject_cast<UserStore*>(store));
}

QObject* CreateTicketViewState::mainStoreObject() const
{
    return m_mainStore;
}

void CreateTicketViewState::setMainStoreObject(QObject* store)
{
    setMainStore(qobject_cast<MainStore*>(store));
}

void CreateTicketViewState::setUserStore(UserStore* store)
{
    if (m_userStore == store) {
        return;
    }
    // Cut by handle before the new store is connected: a replaced store that still lives would
    // otherwise go on announcing choices the form no longer shows.
    for (const QMetaObject::Connection& connection : std::as_const(m_storeConnections)) {
        disconnect(connection);
    }
    m_storeConnections.clear();
    m_userStore = store;
    if (store != nullptr) {
        m_storeConnections << connect(store, &UserStore::selectedPriorityChanged, this,
                                      &CreateTicketViewState::selectionChanged)
                           << connect(store, &UserStore::selectedDepartmentChanged, this,
                                      &CreateTicketViewState::selectionChanged);
    }
    emit storesChanged();
    // The new store can hold other choices, so the rows are announced although nobody has picked
    // anything.
    emit selectionChanged();
}

void CreateTicketViewState::setMainStore(MainStore* store)
{
    if (m_mainStore == store) {
        return;
    }
    m_mainStore = store;
    emit storesChanged();
}

QObject* CreateTicketViewState::navigationObject() const
{
    return m_navigation;
}

void CreateTicketViewState::setNavigationObject(QObject* navigation)
{
    setNavigation(qobject_cast<NavigationService*>(navigation));
}

void CreateTicketViewState::setNavigation(NavigationService* navigation)
{
    if (m_navigation == navigation) {
        return;
    }
    m_navigation = navigation;
    emit storesChanged();
}

NavigationService& CreateTicketViewState::navigation() const
{
    // The QPointer reads as null once the given service is destroyed, so a late call falls back to
    // the process-wide one instead of using a dangling pointer.
    return m_navigation ? *m_navigation : navigationService();
}

QString CreateTicketViewState::priorityText() const
{
    const AppLocalizations* texts = LocalizationScope::instance().current();
    if (texts == nullptr) {
        return {};
    }
    // priorityChosen() also guards the dereference, being false without a store. The name of low
    // is then display only: the store's choice stays empty, and isComplete() still refuses the
    // form.
    return PriorityFeedback::fetchName(priorityChosen() ? m_userStore->selectedPriority() : PriorityFeedback::low,
                                       *texts);
}

bool CreateTicketViewState::priorityChosen() const
{
    return m_userStore != nullptr && !PriorityFeedback::isEmpty(m_userStore->selectedPriority());
}

QString CreateTicketViewState::departmentText() const
{
    const AppLocalizations* texts = LocalizationScope::instance().current();
    if (texts == nullptr) {
        return {};
    }
    // The same pattern as for the priority, with support as the name shown until a department is
    // picked.
    return SupportDepartmentType::fetchName(
        departmentChosen() ? m_userStore->selectedDepartment() : SupportDepartmentType::support, *texts);
}

bool CreateTicketViewState::departmentChosen() const
{
    return m_userStore != nullptr && !SupportDepartmentType::isEmpty(m_userStore->selectedDepartment());
}

void CreateTicketViewState::send()
{
    if (m_userStore == nullptr) {
        return;
    }
    // Checks the store's own values, not the row texts. With a subject, a message and high
    // priority but no department, the row reads as support, yet the form counts as incomplete.
    if (!isComplete(m_userStore->ticketSubjectText(), m_userStore->messageText(), m_userStore->selectedPriority(),
                    m_userStore->selectedDepartment())) {
        // Without a text table the message is skipped, but the return below still keeps the ticket
        // from being posted.
        if (const AppLocalizations* texts = LocalizationScope::instance().current()) {
            navigation().showSnackBar(texts->enterFieldCreateTicket(), incompleteSnackBarSeconds);
        }
        return;
    }
    // Runs after the form was popped, when this page may be gone: it holds the shell's store only.
    m_userStore->createTicket([main = m_mainStore]() {
        // The captured copy is a QPointer too: if the main store was never set or is gone by now,
        // the dialog is skipped.
        if (main) {
            main->setIsShowSentFeedbackDialog();
        }
    });
}

void CreateTicketViewState::openOption(TicketOptionKind::Value kind)
{
    // The kind travels as a typed QVariant; OptionConfig takes such a value as its typeOption and
    // turns it back into a kind.
    navigation().push(optionRoute, QVariantMap{{QStringLiteral("typeOption"), QVariant::fromValue(kind)}});
}

}  // namespace tavix
