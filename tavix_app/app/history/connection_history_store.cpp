/*
 * Sorts the entries that the service has loaded, groups them by local day and serves both to QML.
 * Each changed signal of the service runs mirror, which regroups first and then copies the flags;
 * new entries are either appended behind the rows shown or lead to a rebuild of the groups. Scroll
 * reports from QML move the sticky date and ask for the next page near the end of the list. The
 * period picker edits a selected range, while requests use the applied one.
 */
#include "tavix_app/app/history/connection_history_store.h"

#include "shared/async/clock.h"
#include "shared/async/spawn.h"
#include "shared/utils/formatters.h"
#include "tavix_app/app/history/connection_history_service.h"
#include "tavix_app/app/logic/entity_list_model.h"
#include "tavix_app/app/logic/frame_scheduler.h"

#include <QPointer>

#include <algorithm>

namespace tavix {

ConnectionHistoryStore::ConnectionHistoryStore(std::shared_ptr<ConnectionHistoryService> service,
                                               std::shared_ptr<Clock> clock, std::shared_ptr<FrameScheduler> frames,
                                               Navigate navigate, QObject* parent)
    : QObject(parent),
      m_service(std::move(service)),
      m_clock(std::move(clock)),
      m_frames(std::move(frames)),
      m_navigate(std::move(navigate)),
      m_model(new EntityListModel(std::type_identity<ConnectionHistoryModel>{}, this))
{
    m_mirror = connect(m_service.get(), &ConnectionHistoryService::changed, this, &ConnectionHistoryStore::mirror);
    // The service may already hold entries. They must be taken over before load, which looks at
    // the sorted list to decide whether the reload is silent.
    mirror();
    load();
}

ConnectionHistoryStore::~ConnectionHistoryStore() = default;

void ConnectionHistoryStore::mirror()
{
    regroup();
    const bool changed = m_isLoading != m_service->isLoading() || m_isLoadingMore != m_service->isLoadingMore()
        || m_hasError != m_service->hasError() || m_hasMore != m_service->hasMore();
    m_isLoading = m_service->isLoading();
    m_isLoadingMore = m_service->isLoadingMore();
    m_hasError = m_service->hasError();
    m_hasMore = m_service->hasMore();
    if (changed) {
        emit stateChanged();
    }
}

namespace {

bool newerFirst(const ConnectionHistoryModel& a, const ConnectionHistoryModel& b)
{
    // Equal times give false both ways, which the stable sorts and the merge rely on to keep ties
    // in arrival order.
    return a.startedAt > b.startedAt;
}

std::optional<QDate> localDay(const QString& startedAt)
{
    const std::optional<QDateTime> parsed = tryParseISODateToLocal(startedAt);
    return parsed ? std::optional<QDate>(parsed->date()) : std::nullopt;
}

}  // namespace

// Pages arrive in order, so each page usually sorts after everything shown: then only the page is
// sorted, parsed and grouped, and the rows already shown stay as they are. Anything else regroups.
void ConnectionHistoryStore::regroup()
{
    const QList<ConnectionHistoryModel>& items = m_service->items();
    const bool sameEpoch = m_service->itemsEpoch() == m_seenEpoch;
    // Within an epoch entries are only appended, so an equal count means that there is nothing new
    // to sort.
    if (sameEpoch && items.size() == m_seenCount) {
        return;
    }
    if (sameEpoch && items.size() > m_seenCount) {
        QList<ConnectionHistoryModel> tail = items.mid(m_seenCount);
        m_seenCount = items.size();
        std::stable_sort(tail.begin(), tail.end(), newerFirst);
        if (appendSorted(tail)) {
            return;
        }
        QList<ConnectionHistoryModel> merged;
        QList<std::optional<QDate>> days;
        merged.reserve(m_sorted.size() + tail.size());
        days.reserve(merged.capacity());
        qsizetype i = 0;
        qsizetype j = 0;
        // Merges two sorted lists: shown entries 9, 7, 5 and a page 7, 6 give 9, 7, 7, 6, 5 with
        // the shown 7 first. Days move along with their entries, so just the page's dates are
        // parsed.
        while (i < m_sorted.size() || j < tail.size()) {
            // Ties keep the earlier entry first, as a stable sort of the whole list would.
            if (j == tail.size() || (i < m_sorted.size() && !newerFirst(tail[j], m_sorted[i]))) {
                merged << m_sorted[i];
                days << m_days[i++];
            } else {
                days << localDay(tail[j].startedAt);
                merged << tail[j++];
            }
        }
        rebuild(std::move(merged), std::move(days));
        return;
    }
    // Reached after the service emptied its list, and on the first run, because the seen epoch
    // starts at -1 and the service counts up from 0.
    m_seenEpoch = m_service->itemsEpoch();
    m_seenCount = items.size();
    QList<ConnectionHistoryModel> sorted = items;
    std::stable_sort(sorted.begin(), sorted.end(), newerFirst);
    QList<std::optional<QDate>> days;
    days.reserve(sorted.size());
    for (const auto& entry : sorted) {
        days << localDay(entry.startedAt);
    }
    rebuild(std::move(sorted), std::move(days));
}

bool ConnectionHistoryStore::appendSorted(QList<ConnectionHistoryModel> tail)
{
    if (tail.isEmpty()) {
        return true;
    }
    // Both lists are sorted, so comparing the page's newest entry with the oldest one shown is
    // enough. Returning before any change lets regroup merge the same tail instead.
    if (!m_sorted.isEmpty() && newerFirst(tail.first(), m_sorted.last())) {
        return false;
    }
    const qsizetype groupCount = m_groups.size();
    // New groups get indexes from groupCount up, so only a row that joins an existing day lowers
    // this. With 3 groups, a page that adds to the last one and opens a new day gives 2: groups 0
    // and 1 are unchanged. If no row has a day, it stays 3 and no signal follows.
    qsizetype firstTouched = groupCount;
    for (const auto& entry : tail) {
        const std::optional<QDate> day = localDay(entry.startedAt);
        const qsizetype group = addToGroup(static_cast<int>(m_sorted.size()), day);
        if (group >= 0) {
            firstTouched = std::min(firstTouched, group);
        }
        m_sorted << entry;
        m_days << day;
    }
    // The model gets the rows before groupsChanged, since the groups refer to them by row number.
    m_model->appendItems(tail);
    if (firstTouched < m_groups.size()) {
        m_unchangedGroups = firstTouched;
        emit groupsChanged();
    }
    if (groupCount == 0) {
        followGroups();
    }
    return true;
}

qsizetype ConnectionHistoryStore::addToGroup(int row, const std::optional<QDate>& day)
{
    // An entry whose start time cannot be parsed keeps its row in the list but belongs to no day.
    if (!day) {
        return -1;
    }
    auto it = m_groupOf.constFind(*day);
    if (it == m_groupOf.cend()) {
        it = m_groupOf.insert(*day, m_groups.size());
        m_groups.append(ConnectionHistoryGroup{*day, {}});
    }
    m_groups[*it].rows.append(row);
    return *it;
}

void ConnectionHistoryStore::rebuild(QList<ConnectionHistoryModel> sorted, QList<std::optional<QDate>> days)
{
    const QList<ConnectionHistoryGroup> before = std::move(m_groups);
    m_groups.clear();
    m_groupOf.clear();
    for (qsizetype row = 0; row < days.size(); ++row) {
        addToGroup(static_cast<int>(row), days[row]);
    }
    m_model->setItems(sorted);
    // A refreshed page can change entries without moving them to other days.
    const bool changed = m_groups != before || m_sorted != sorted;
    m_sorted = std::move(sorted);
    m_days = std::move(days);
    if (changed) {
        // The rows may now hold other entries: nothing is known to be unchanged.
        m_unchangedGroups = 0;
        emit groupsChanged();
    }
    followGroups();
}

// The sticky date stays on its day while that day is listed.
void ConnectionHistoryStore::followGroups()
{
    if (m_groups.isEmpty()) {
        setVisibleDate(std::nullopt);
    } else if (!m_visibleDate || !m_groupOf.contains(*m_visibleDate)) {
        setVisibleDate(m_groups.first().date);
    }
}

QVariantList ConnectionHistoryStore::groupsForQml() const
{
    QVariantList list;
    list.reserve(m_groups.size());
    for (const ConnectionHistoryGroup& group : m_groups) {
        QVariantList rows;
        rows.reserve(group.rows.size());
        for (int row : group.rows) {
            rows << row;
        }
        list << QVariantMap{{QStringLiteral("date"), group.date}, {QStringLiteral("rows"), rows}};
    }
    return list;
}

void ConnectionHistoryStore::setVisibleDate(std::optional<QDate> date)
{
    if (m_visibleDate != date) {
        m_visibleDate = date;
        emit visibleDateChanged();
    }
}

void ConnectionHistoryStore::load(bool clearItems)
{
    // A reload over entries that stay visible shows no loading state; an empty or cleared list
    // does.
    const bool silent = !clearItems && !m_sorted.isEmpty();
    spawn(m_service->fetch(m_appliedStart, m_appliedEnd, {.clearItems = clearItems, .refresh = true, .silent = silent}),
          QStringLiteral("connection history reload"));
}

void ConnectionHistoryStore::loadMore()
{
    spawn(m_service->fetch(m_appliedStart, m_appliedEnd), QStringLiteral("connection history page"));
}

namespace {

QList<std::optional<double>> numbers(const QVariantList& values)
{
    QList<std::optional<double>> result;
    result.reserve(values.size());
    for (const QVariant& value : values) {
        bool ok = false;
        const double number = value.toDouble(&ok);
        // Each value yields one result, even when it is no number, because the position in the
        // list is the group's index.
        result << (ok && value.isValid() && !value.isNull() ? std::optional<double>(number) : std::nullopt);
    }
    return result;
}

}  // namespace

void ConnectionHistoryStore::reportScroll(double offset, double extentAfter, double headerTop,
                                          const QVariantList& groupBottoms)
{
    reportScrollPosition(offset, extentAfter, headerTop, numbers(groupBottoms));
}

void ConnectionHistoryStore::updateVisibleDate(double headerTop, const QVariantList& groupBottoms)
{
    updateVisibleDateFrom(headerTop, numbers(groupBottoms));
}

void ConnectionHistoryStore::reportScrollPosition(double offset, double extentAfter, double headerTop,
                                                  const QList<std::optional<double>>& groupBottoms)
{
    if (m_disposed) {
        return;
    }
    if (m_lastScrollOffset && *m_lastScrollOffset != offset) {
        m_scrollingForward = offset > *m_lastScrollOffset;
    }
    m_lastScrollOffset = offset;
    updateVisibleDateFrom(headerTop, groupBottoms);
    if (extentAfter <= kPagingExtent) {
        loadMore();
    }
}

void ConnectionHistoryStore::reportExtent(double extentAfter)
{
    if (!m_disposed && !m_hasError && extentAfter <= kPagingExtent) {
        loadMore();
    }
}

void ConnectionHistoryStore::updateVisibleDateFrom(double headerTop, const QList<std::optional<double>>& groupBottoms)
{
    // The margin delays the switch in both directions. With the header at 100, scrolling forward
    // uses 76, so a group keeps the header until its bottom is 24 above that; scrolling back uses
    // 124, so the previous group must first reach more than 24 below it.
    double threshold = headerTop;
    if (m_scrollingForward) {
        threshold += *m_scrollingForward ? -kHeaderThreshold : kHeaderThreshold;
    }
    const qsizetype count = std::min(groupBottoms.size(), m_groups.size());
    for (qsizetype i = 0; i < count; ++i) {
        if (groupBottoms[i] && *groupBottoms[i] > threshold) {
            updateVisibleGroup(static_cast<int>(i));
            return;
        }
    }
}

void ConnectionHistoryStore::scheduleVisibleDateUpdate()
{
    if (m_visibleDateUpdateScheduled) {
        return;
    }
    m_visibleDateUpdateScheduled = true;
    m_frames->afterNextFrame([this, alive = QPointer<ConnectionHistoryStore>(this)]() {
        if (!alive) {
            return;
        }
        // Cleared before the signal so that its handler can schedule the next update.
        m_visibleDateUpdateScheduled = false;
        emit visibleDateUpdateRequested();
    });
}

void ConnectionHistoryStore::updateVisibleGroup(int index)
{
    if (index < 0 || index >= m_groups.size() || m_groups[index].date == m_visibleDate) {
        return;
    }
    const auto current = std::find_if(m_groups.cbegin(), m_groups.cend(),
                                      [&](const auto& group) { return group.date == m_visibleDate; });
    // A report against the scroll direction is dropped: with group 3 shown while scrolling
    // forward, group 2 is refused and group 4 accepted. Without a known direction, or when the
    // shown day is no longer listed, either is accepted.
    if (current != m_groups.cend() && m_scrollingForward) {
        const auto at = current - m_groups.cbegin();
        if (*m_scrollingForward ? index < at : index > at) {
            return;
        }
    }
    setVisibleDate(m_groups[index].date);
}

void ConnectionHistoryStore::selectPeriod()
{
    // Picking starts from the applied period, so a selection left without applying is discarded
    // here.
    m_selectedStart = m_appliedStart;
    m_selectedEnd = m_appliedEnd;
    emit periodChanged();
    if (m_navigate) {
        m_navigate(kPeriodRoute);
    }
}

bool ConnectionHistoryStore::isPeriodDaySelectable(QDate day) const
{
    return day.isValid() && day <= m_clock->now().toLocalTime().date();
}

void ConnectionHistoryStore::selectPeriodDay(QDate day)
{
    if (!isPeriodDaySelectable(day)) {
        return;
    }
    // The second pick completes the range in either order: 10 then 5 gives 5 to 10, and the same
    // day twice gives one day. A pick after a complete range starts a new one.
    if (m_selectedStart && !m_selectedEnd) {
        if (day < *m_selectedStart) {
            m_selectedEnd = m_selectedStart;
            m_selectedStart = day;
        } else {
            m_selectedEnd = day;
        }
    } else {
        m_selectedStart = day;
        m_selectedEnd.reset();
    }
    emit periodChanged();
}

void ConnectionHistoryStore::applySelectedPeriod()
{
    if (!m_selectedStart || !m_selectedEnd) {
        return;
    }
    // load reads the applied dates, so they are set first; clearing the list keeps entries of the
    // old period from showing under the new one.
    m_appliedStart = m_selectedStart;
    m_appliedEnd = m_selectedEnd;
    emit periodChanged();
    load(true);
}

void ConnectionHistoryStore::clearPeriod()
{
    m_appliedStart.reset();
    m_appliedEnd.reset();
    m_selectedStart.reset();
    m_selectedEnd.reset();
    emit periodChanged();
    load(true);
}

void ConnectionHistoryStore::dispose()
{
    // A running fetch keeps the service alive, so its signals are cut here; the flag stops scroll
    // reports that still arrive from asking for pages.
    m_disposed = true;
    disconnect(m_mirror);
}

}  // namespace tavix
