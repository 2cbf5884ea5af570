/*
 * Keeps a ready-made picture of the store's picked period for QML. Taps, apply and reset are
 * handed to the store, and nothing shown is altered on the way. The store's periodChanged, a new
 * language or a new store then leads to rebuild(), which makes the months, weekday names and label
 * anew and announces them with one signal.
 */
#include "tavix_app/app/settings/connection_history_period_model.h"

#include "shared/async/clock.h"
#include "tavix_app/app/history/connection_history_store.h"
#include "tavix_app/app/settings/connection_history_calendar.h"
#include "tavix_app/app/settings/store_binding.h"
#include "tavix_app/l10n/app_localizations.h"
#include "tavix_app/l10n/localization_scope.h"

namespace tavix {

namespace {

// Without localizations the application's default locale stands in, so month and weekday names can
// still be made.
QLocale interfaceLocale()
{
    const AppLocalizations* texts = AppLocalizations::of();
    return texts ? QLocale(texts->localeName()) : QLocale();
}

QVariantMap cellMap(const ConnectionHistoryCalendar::Cell& cell, const QLocale& locale)
{
    // The key is the text that tapDay() parses back, so both must keep the ISO format; the label
    // beside it follows the interface language and is no use for parsing.
    return {{QStringLiteral("key"), cell.day.toString(Qt::ISODate)},
            {QStringLiteral("label"), locale.toString(cell.day, QStringLiteral("d MMMM yyyy"))},
            {QStringLiteral("day"), cell.day.day()},
            {QStringLiteral("outside"), cell.outside},
            {QStringLiteral("disabled"), cell.disabled},
            {QStringLiteral("endpoint"), cell.endpoint},
            {QStringLiteral("inRange"), cell.inRange},
            {QStringLiteral("band"), cell.band},
            {QStringLiteral("roundLeft"), cell.roundLeft},
            {QStringLiteral("roundRight"), cell.roundRight}};
}

}  // namespace

ConnectionHistoryPeriodModel::ConnectionHistoryPeriodModel(QObject* parent) : QObject(parent)
{
    connect(&LocalizationScope::instance(), &LocalizationScope::currentChanged, this, &ConnectionHistoryPeriodModel::rebuild);
}

QObject* ConnectionHistoryPeriodModel::storeObject() const
{
    return m_store.data();
}

void ConnectionHistoryPeriodModel::setStoreObject(QObject* store)
{
    if (!rebindStore(m_store, store, this)) {
        return;
    }
    if (m_store) {
        connect(m_store, &ConnectionHistoryStore::periodChanged, this, &ConnectionHistoryPeriodModel::rebuild);
    }
    // Also needed for a null store: it drops the old store's months and sets the label back to a
    // dash.
    rebuild();
    emit storeChanged();
}

bool ConnectionHistoryPeriodModel::canApply() const
{
    // Read from the store at each call, not cached: a start without an end is an incomplete range
    // and gives false.
    return m_store && m_store->selectedPeriodStart() && m_store->selectedPeriodEnd();
}

void ConnectionHistoryPeriodModel::tapDay(const QString& isoDay)
{
    const QDate day = QDate::fromString(isoDay, Qt::ISODate);
    // The store is asked again whether the day can be picked, so the rule holds even if a cell
    // passes its tap on regardless of its look. A text that is no ISO date ends here too.
    if (!m_store || !day.isValid() || !m_store->isPeriodDaySelectable(day)) {
        return;
    }
    m_store->selectPeriodDay(day);
}

bool ConnectionHistoryPeriodModel::apply()
{
    // The result tells the caller whether the range went to the store; on false the store has not
    // been touched.
    if (!canApply()) {
        return false;
    }
    m_store->applySelectedPeriod();
    return true;
}

void ConnectionHistoryPeriodModel::reset()
{
    if (m_store) {
        m_store->clearPeriod();
    }
}

void ConnectionHistoryPeriodModel::rebuild()
{
    const QLocale locale = interfaceLocale();
    // The list is filled by appending below, so without this each rebuild would add another set of
    // months after the old ones.
    m_months.clear();
    m_weekdays = ConnectionHistoryCalendar::weekdayNames(locale);
    m_label = QStringLiteral("—");
    if (m_store) {
        const std::optional<QDate> start = m_store->selectedPeriodStart();
        const std::optional<QDate> end = m_store->selectedPeriodEnd();
        const QPointer<ConnectionHistoryStore> store = m_store;
        // Holds its own guarded pointer and answers false once the store is gone, so the calendar
        // can call it without testing for one.
        const auto selectable = [store](QDate day) { return store && store->isPeriodDaySelectable(day); };
        for (const QDate& first : ConnectionHistoryCalendar::offeredMonths(m_store->clock().nowLocal().date())) {
            const ConnectionHistoryCalendar::Month month = ConnectionHistoryCalendar::month(first, selectable, start, end);
            QVariantList cells;
            for (const auto& cell : month.cells) {
                cells << cellMap(cell, locale);
            }
            m_months << QVariantMap{{QStringLiteral("key"), first.toString(QStringLiteral("yyyy-MM"))},
                                    {QStringLiteral("title"), ConnectionHistoryCalendar::monthTitle(first, locale)},
                                    {QStringLiteral("rows"), month.rows},
                                    {QStringLiteral("cells"), cells}};
        }
        m_label = ConnectionHistoryCalendar::periodLabel(start, end, locale);
    }
    // Sent last, when months, weekdays and label agree with each other. It is also the signal for
    // canApply, so it goes out even if only the end of the range was picked.
    emit changed();
}

}  // namespace tavix
