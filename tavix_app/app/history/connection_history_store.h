#pragma once

#include "domain/src/entity/connection_history_model.h"
#include "tavix_app/app/logic/entity_list_model.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QObject>
#include <QVariantList>

#include <functional>
#include <memory>
#include <optional>

namespace tavix {

class Clock;
class ConnectionHistoryService;
class FrameScheduler;

// One day of history: its local date and the rows of its entries in the store's sorted list.
struct ConnectionHistoryGroup {
    QDate date;
    QList<int> rows;

    bool operator==(const ConnectionHistoryGroup&) const = default;
};

// The history page's state: entries newest first grouped by local day, the sticky header's date,
// paging driven by the scroll position QML reports, and the period picker.
class ConnectionHistoryStore : public QObject {
    Q_OBJECT
    Q_PROPERTY(EntityListModel* items READ itemsModel CONSTANT)
    Q_PROPERTY(QVariantList groupedConnectionHistory READ groupsForQml NOTIFY groupsChanged)
    Q_PROPERTY(QDate visibleDate READ visibleDateForQml NOTIFY visibleDateChanged)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY stateChanged)
    Q_PROPERTY(bool isLoadingMore READ isLoadingMore NOTIFY stateChanged)
    Q_PROPERTY(bool hasError READ hasError NOTIFY stateChanged)
    Q_PROPERTY(bool hasMore READ hasMore NOTIFY stateChanged)
    Q_PROPERTY(QDate selectedPeriodStart READ selectedStartForQml NOTIFY periodChanged)
    Q_PROPERTY(QDate selectedPeriodEnd READ selectedEndForQml NOTIFY periodChanged)
    Q_PROPERTY(QDate appliedPeriodStart READ appliedStartForQml NOTIFY periodChanged)
    Q_PROPERTY(QDate appliedPeriodEnd READ appliedEndForQml NOTIFY periodChanged)

public:
    static constexpr double kPagingExtent = 200;
    static constexpr double kHeaderThreshold = 24;
    static inline const QString kPeriodRoute = QStringLiteral("/connection_history_period");

    using Navigate = std::function<void(const QString&)>;

    ConnectionHistoryStore(std::shared_ptr<ConnectionHistoryService> service, std::shared_ptr<Clock> clock,
                           std::shared_ptr<FrameScheduler> frames, Navigate navigate, QObject* parent = nullptr);
    ~ConnectionHistoryStore() override;

    Q_INVOKABLE void load(bool clearItems = false);
    Q_INVOKABLE void loadMore();

    // A scroll notification: the list's offset, the extent left below the visible part, the
    // header's top and each group's bottom in global coordinates (null for a group not laid out).
    Q_INVOKABLE void reportScroll(double offset, double extentAfter, double headerTop, const QVariantList& groupBottoms);
    // The list's length is an estimate until its end is laid out, so it can settle at its end
    // without a move: QML reports the extent left below once more. A failed page waits for a move.
    Q_INVOKABLE void reportExtent(double extentAfter);
    Q_INVOKABLE void updateVisibleDate(double headerTop, const QVariantList& groupBottoms);
    // The same two with each group's bottom as a number, none for a group not laid out.
    void reportScrollPosition(double offset, double extentAfter, double headerTop,
                              const QList<std::optional<double>>& groupBottoms);
    void updateVisibleDateFrom(double headerTop, const QList<std::optional<double>>& groupBottoms);
    // Asks QML (visibleDateUpdateRequested) for the geometry after the next frame; one at a time.
    Q_INVOKABLE void scheduleVisibleDateUpdate();
    Q_INVOKABLE void updateVisibleGroup(int index);

    Q_INVOKABLE void selectPeriod();
    Q_INVOKABLE bool isPeriodDaySelectable(QDate day) const;
    Q_INVOKABLE void selectPeriodDay(QDate day);
    Q_INVOKABLE void applySelectedPeriod();
    Q_INVOKABLE void clearPeriod();

    void dispose();

    EntityListModel* itemsModel() const { return m_model; }
    // The clock that says what "today" is for the page's day titles.
    const Clock& clock() const { return *m_clock; }
    const QList<ConnectionHistoryModel>& sortedItems() const { return m_sorted; }
    const QList<ConnectionHistoryGroup>& groups() const { return m_groups; }
    // How many leading groups the last groupsChanged left exactly as they were, dates, rows and
    // entries: a page appended to the end touches only its own days.
    qsizetype unchangedGroups() const { return m_unchangedGroups; }
    std::optional<QDate> visibleDate() const { return m_visibleDate; }
    bool isLoading() const { return m_isLoading; }
    bool isLoadingMore() const { return m_isLoadingMore; }
    bool hasError() const { return m_hasError; }
    bool hasMore() const { return m_hasMore; }
    std::optional<QDate> selectedPeriodStart() const { return m_selectedStart; }
    std::optional<QDate> selectedPeriodEnd() const { return m_selectedEnd; }
    std::optional<QDate> appliedPeriodStart() const { return m_appliedStart; }
    std::optional<QDate> appliedPeriodEnd() const { return m_appliedEnd; }

signals:
    void groupsChanged();
    void visibleDateChanged();
    void stateChanged();
    void periodChanged();
    void visibleDateUpdateRequested();

private:
    void mirror();
    void regroup();
    bool appendSorted(QList<ConnectionHistoryModel> tail);
    void rebuild(QList<ConnectionHistoryModel> sorted, QList<std::optional<QDate>> days);
    // The index of the group the row joined, -1 for none.
    qsizetype addToGroup(int row, const std::optional<QDate>& day);
    void followGroups();
    void setVisibleDate(std::optional<QDate> date);
    QVariantList groupsForQml() const;
    QDate visibleDateForQml() const { return m_visibleDate.value_or(QDate()); }
    QDate selectedStartForQml() const { return m_selectedStart.value_or(QDate()); }
    QDate selectedEndForQml() const { return m_selectedEnd.value_or(QDate()); }
    QDate appliedStartForQml() const { return m_appliedStart.value_or(QDate()); }
    QDate appliedEndForQml() const { return m_appliedEnd.value_or(QDate()); }

    std::shared_ptr<ConnectionHistoryService> m_service;
    std::shared_ptr<Clock> m_clock;
    std::shared_ptr<FrameScheduler> m_frames;
    Navigate m_navigate;
    QMetaObject::Connection m_mirror;
    bool m_disposed = false;

    EntityListModel* m_model;
    QList<ConnectionHistoryModel> m_sorted;
    QList<std::optional<QDate>> m_days;  // local day of each sorted entry, parsed once
    QList<ConnectionHistoryGroup> m_groups;
    QHash<QDate, qsizetype> m_groupOf;
    qsizetype m_unchangedGroups = 0;
    int m_seenEpoch = -1;
    qsizetype m_seenCount = 0;
    std::optional<QDate> m_visibleDate;
    bool m_isLoading = false;
    bool m_isLoadingMore = false;
    bool m_hasError = false;
    bool m_hasMore = true;

    std::optional<QDate> m_selectedStart;
    std::optional<QDate> m_selectedEnd;
    std::optional<QDate> m_appliedStart;
    std::optional<QDate> m_appliedEnd;

    bool m_visibleDateUpdateScheduled = false;
    std::optional<double> m_lastScrollOffset;
    std::optional<bool> m_scrollingForward;
};

}  // namespace tavix
