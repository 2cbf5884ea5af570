/*
 * Turns the store's day groups into list rows with a title, a flag that hides it, and cards made
 * on demand. The store's groupsChanged leads to update(), which builds a fresh row list, reuses
 * what still holds and then carries the differences into m_rows. A new visible date takes the
 * lighter way through followVisibleDate(), which touches flags and the header only. A change of
 * language or store goes through rebuild(), which takes no group as unchanged beforehand.
 */
#include "tavix_app/app/settings/connection_history_groups_model.h"

#include "shared/async/clock.h"
#include "tavix_app/app/history/connection_history_store.h"
#include "tavix_app/app/settings/connection_history_texts.h"
#include "tavix_app/app/settings/store_binding.h"
#include "tavix_app/l10n/app_localizations.h"
#include "tavix_app/l10n/localization_scope.h"

#include <algorithm>

namespace tavix {

namespace {

// The keys are the contract with the item that draws the card: a key renamed here must be renamed
// there too.
QVariantMap card(const ConnectionHistoryModel& entry, const ConnectionHistoryTexts& texts)
{
    const ConnectionHistoryTexts::StatusLook status = texts.status(entry.status);
    return {{QStringLiteral("statusText"), status.text},
            {QStringLiteral("statusColor"), status.color},
            {QStringLiteral("statusDot"), status.centreDot},
            {QStringLiteral("countryCode"), entry.countryCode},
            {QStringLiteral("countryName"), entry.countryName},
            {QStringLiteral("ip"), entry.ip},
            {QStringLiteral("period"), texts.periodText(entry)},
            {QStringLiteral("duration"), texts.durationText(entry)},
            {QStringLiteral("protocol"), entry.protocol},
            {QStringLiteral("deviceName"), entry.deviceName}};
}

}  // namespace

ConnectionHistoryGroupsModel::ConnectionHistoryGroupsModel(QObject* parent) : QAbstractListModel(parent)
{
    connect(&LocalizationScope::instance(), &LocalizationScope::currentChanged, this, &ConnectionHistoryGroupsModel::rebuild);
}

QObject* ConnectionHistoryGroupsModel::storeObject() const
{
    return m_store.data();
}

void ConnectionHistoryGroupsModel::setStoreObject(QObject* store)
{
    if (!rebindStore(m_store, store, this)) {
        return;
    }
    if (m_store) {
        // The count of unchanged groups is read when the signal arrives, so it belongs to the
        // change just announced.
        connect(m_store, &ConnectionHistoryStore::groupsChanged, this, [this]() { update(m_store->unchangedGroups()); });
        connect(m_store, &ConnectionHistoryStore::visibleDateChanged, this, &ConnectionHistoryGroupsModel::followVisibleDate);
    }
    // Runs for a null store too, where update() finds no groups and so removes the old rows and
    // clears the header.
    rebuild();
    emit storeChanged();
}

QString ConnectionHistoryGroupsModel::headerText() const
{
    return m_headerText;
}

QDate ConnectionHistoryGroupsModel::today() const
{
    // The day comes from the store's clock, so "today" here follows the same clock as the store;
    // without a store the date is invalid.
    return m_store ? m_store->clock().nowLocal().date() : QDate();
}

void ConnectionHistoryGroupsModel::rebuild()
{
    update(0);
}

void ConnectionHistoryGroupsModel::update(qsizetype unchangedGroups)
{
    QList<Row> rows;
    QList<bool> kept;
    QString header;
    const AppLocalizations* l10n = AppLocalizations::of();
    if (m_store && l10n) {
        const ConnectionHistoryTexts texts(*l10n);
        const QDate now = today();
        // Texts made for this language and day stay right.
        const bool sameTexts = m_textsOf == l10n && m_textsDay == now;
        // Noted before the rows are built; the comparison above must come first, or it would match
        // at all times and old texts would survive a change of language or day.
        m_textsOf = l10n;
        m_textsDay = now;
        const std::optional<QDate> visible = m_store->visibleDate();
        const QList<ConnectionHistoryModel>& items = m_store->sortedItems();
        const QList<ConnectionHistoryGroup>& groups = m_store->groups();
        rows.reserve(groups.size());
        // Pages arrive one after another: the days before the first one a page touched keep
        // their rows without a look at their entries.
        const qsizetype reused = sameTexts ? std::min({unchangedGroups, m_rows.size(), groups.size()}) : 0;
        // The whole row is copied, with its card texts if they were made. Only hideTitle is worked
        // out anew, since the visible date can change while the entries do not.
        for (qsizetype i = 0; i < reused; ++i) {
            rows << m_rows[i];
            rows.last().hideTitle = visible == rows.last().day;
            kept << true;
        }
        for (const ConnectionHistoryGroup& group : groups.sliced(reused)) {
            Row row;
            row.day = group.date;
            row.hideTitle = visible == group.date;
            row.sources.reserve(group.rows.size());
            for (int index : group.rows) {
                // The group holds positions in the sorted items; one outside that list is skipped,
                // so the row then has fewer sources than the group has positions.
                if (index >= 0 && index < items.size()) {
                    row.sources << items[index];
                }
            }
            const qsizetype at = rows.size();
            // Rows are matched by position as well as by day. A new day put in front shifts the
            // later ones, so they no longer match and their texts are made again.
            const bool same = sameTexts && at < m_rows.size() && m_rows[at].day == row.day && m_rows[at].sources == row.sources;
            if (same) {
                row.title = m_rows[at].title;
                row.entries = m_rows[at].entries;
            } else {
                // The cards' texts are made when the list first shows the day.
                row.title = texts.dayLabel(group.date, now);
            }
            kept << same;
            rows << row;
        }
        header = visible ? texts.dayLabel(*visible, now) : QString();
    }

    // The rows both lists share change in place; the tail is removed or added.
    const int shared = int(std::min(rows.size(), m_rows.size()));
    // One signal spans the first to the last changed row: if rows 1 and 4 differ, it names 1 to 4,
    // and the unchanged 2 and 3 are merely read again.
    int firstChanged = -1;
    int lastChanged = -1;
    for (int i = 0; i < shared; ++i) {
        const Row& a = m_rows[i];
        const Row& b = rows[i];
        // A kept row is replaced only for its flag, and the replacement carries the made card
        // texts along.
        if (a.hideTitle != b.hideTitle || !kept[i]) {
            m_rows[i] = b;
            firstChanged = firstChanged < 0 ? i : firstChanged;
            lastChanged = i;
        }
    }
    // Sent while the row count is still the old one, so the range names rows that exist both
    // before and after. The cards models fetch their entries during this call, which is why m_rows
    // is already updated.
    if (firstChanged >= 0) {
        emit dataChanged(index(firstChanged), index(lastChanged));
    }
    if (m_rows.size() > rows.size()) {
        beginRemoveRows({}, shared, int(m_rows.size()) - 1);
        m_rows.resize(shared);
        endRemoveRows();
        emit countChanged();
    } else if (rows.size() > m_rows.size()) {
        beginInsertRows({}, shared, int(rows.size()) - 1);
        for (qsizetype i = shared; i < rows.size(); ++i) {
            m_rows << rows[i];
        }
        endInsertRows();
        emit countChanged();
    }
    // Compared first, so pages that leave the visible day alone do not make the header line
    // update.
    if (header != m_headerText) {
        m_headerText = header;
        emit headerTextChanged();
    }
}

void ConnectionHistoryGroupsModel::followVisibleDate()
{
    const AppLocalizations* l10n = AppLocalizations::of();
    if (!m_store || !l10n) {
        return;
    }
    const std::optional<QDate> visible = m_store->visibleDate();
    // When the visible date moves from one day to another, the old day gets its title back and the
    // new one loses it. Naming hideTitleRole alone keeps the cards models from fetching their
    // entries.
    for (int i = 0; i < m_rows.size(); ++i) {
        const bool hide = visible == m_rows[i].day;
        if (m_rows[i].hideTitle != hide) {
            m_rows[i].hideTitle = hide;
            emit dataChanged(index(i), index(i), {hideTitleRole});
        }
    }
    const QString header = visible ? ConnectionHistoryTexts(*l10n).dayLabel(*visible, today()) : QString();
    if (header != m_headerText) {
        m_headerText = header;
        emit headerTextChanged();
    }
}

// The row must lie within count(), since nothing is tested here. The reference points into the
// row's cache, so a caller that keeps the cards past a change of the rows has to copy them.
const QVariantList& ConnectionHistoryGroupsModel::cards(int row) const
{
    const Row& shown = m_rows[row];
    if (!shown.entries) {
        const AppLocalizations* l10n = AppLocalizations::of();
        // The empty list is not stored in the row, so a later call tries again once localizations
        // are there.
        if (l10n == nullptr) {
            static const QVariantList none;
            return none;
        }
        const ConnectionHistoryTexts texts(*l10n);
        QVariantList entries;
        entries.reserve(shown.sources.size());
        for (const ConnectionHistoryModel& entry : shown.sources) {
            entries << card(entry, texts);
        }
        shown.entries = std::move(entries);
    }
    return *shown.entries;
}

int ConnectionHistoryGroupsModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant ConnectionHistoryGroupsModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size()) {
        return {};
    }
    const Row& row = m_rows[index.row()];
    switch (role) {
    case dayRole: return row.day.toString(Qt::ISODate);
    case titleRole: return row.title;
    case hideTitleRole: return row.hideTitle;
    // Reading this role makes the card texts if the row has none yet; the other roles leave them
    // unmade.
    case entriesRole: return cards(index.row());
    default: return {};
    }
}

QHash<int, QByteArray> ConnectionHistoryGroupsModel::roleNames() const
{
    return {{dayRole, "day"}, {titleRole, "title"}, {hideTitleRole, "hideTitle"}, {entriesRole, "entries"}};
}

}  // namespace tavix
