#pragma once

#include "tavix_app/app/settings/ticket_option_kind.h"
#include "tavix_app/resources/priority_feedback.h"
#include "tavix_app/resources/support_department_type.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace tavix {

class MainStore;
class NavigationService;
class UserStore;

// The new-ticket form's logic over the user store: the texts of its two selection rows, the
// pushes of the option picker, and Send, which checks the form before the store posts it.
class CreateTicketViewState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // QObject-typed for QML; anything else than the named store counts as none.
    Q_PROPERTY(QObject* userStore READ userStoreObject WRITE setUserStoreObject NOTIFY storesChanged)
    Q_PROPERTY(QObject* mainStore READ mainStoreObject WRITE setMainStoreObject NOTIFY storesChanged)
    // The root scope's navigation facade; none: the process's.
    Q_PROPERTY(QObject* navigation READ navigationObject WRITE setNavigationObject NOTIFY storesChanged)
    // The chosen priority's name, or the grey placeholder's ("Low") while none is chosen.
    Q_PROPERTY(QString priorityText READ priorityText NOTIFY selectionChanged)
    Q_PROPERTY(bool priorityChosen READ priorityChosen NOTIFY selectionChanged)
    Q_PROPERTY(QString departmentText READ departmentText NOTIFY selectionChanged)
    Q_PROPERTY(bool departmentChosen READ departmentChosen NOTIFY selectionChanged)

public:
    static constexpr int incompleteSnackBarSeconds = 3;

    explicit CreateTicketViewState(QObject* parent = nullptr);
    ~CreateTicketViewState() override;

    // Subject and message hold a character each (blanks count) and both choices are made.
    static bool isComplete(const QString& subject, const QString& message, PriorityFeedback::Value priority,
                           SupportDepartmentType::Value department);

    QObject* userStoreObject() const;
    void setUserStoreObject(QObject* store);
    QObject* mainStoreObject() const;
    void setMainStoreObject(QObject* store);
    void setUserStore(UserStore* store);
    void setMainStore(MainStore* store);
    QObject* navigationObject() const;
    void setNavigationObject(QObject* navigation);
    void setNavigation(NavigationService* navigation);

    QString priorityText() const;
    bool priorityChosen() const;
    QString departmentText() const;
    bool departmentChosen() const;

    // An incomplete form: the error snack bar for 3 s, nothing sent. Otherwise the store posts
    // the ticket and, once the form is closed, the shell shows its sent-ticket dialog.
    Q_INVOKABLE void send();
    // The option picker for that kind.
    void openOption(TicketOptionKind::Value kind);
    Q_INVOKABLE void openPriorities() { openOption(TicketOptionKind::priority); }
    Q_INVOKABLE void openDepartments() { openOption(TicketOptionKind::department); }

signals:
    void storesChanged();
    void selectionChanged();

private:
    NavigationService& navigation() const;

    QPointer<NavigationService> m_navigation;
    QPointer<UserStore> m_userStore;
    QPointer<MainStore> m_mainStore;
    QList<QMetaObject::Connection> m_storeConnections;
};

}  // namespace tavix
