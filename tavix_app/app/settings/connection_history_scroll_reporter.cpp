/*
 * Reads the geometry of a QML list and passes it to the history store. Movement leads to moved(),
 * a change of length to a queued reportExtent(), and a request of the store to
 * answerVisibleDate(). All three stop at reporting() first, because the helpers that measure use
 * m_list without testing it.
 */
#include "tavix_app/app/settings/connection_history_scroll_reporter.h"

#include "tavix_app/app/history/connection_history_store.h"
#include "tavix_app/app/settings/store_binding.h"

#include <algorithm>

namespace tavix {

ConnectionHistoryScrollReporter::ConnectionHistoryScrollReporter(QObject* parent) : QObject(parent) {}

void ConnectionHistoryScrollReporter::setList(QQuickItem* list)
{
    if (list == m_list) {
        return;
    }
    if (m_list) {
        disconnect(m_list, nullptr, this, nullptr);
    }
    m_list = list;
    m_indexAt = {};
    m_itemAtIndex = {};
    if (m_list) {
        const QMetaObject* type = m_list->metaObject();
        // Found by signature, as the list is known here only as a QQuickItem. If the type lacks a
        // method, the handle is invalid and groupBottoms() returns no positions.
        m_indexAt = type->method(type->indexOfMethod("indexAt(double,double)"));
        m_itemAtIndex = type->method(type->indexOfMethod("itemAtIndex(int)"));
        // The signals belong to the concrete list type, so they are connected by name; that is why
        // moved() and lengthChanged() have to be declared as slots.
        connect(m_list, SIGNAL(contentYChanged()), this, SLOT(moved()));
        connect(m_list, SIGNAL(contentHeightChanged()), this, SLOT(lengthChanged()));
        connect(m_list, SIGNAL(originYChanged()), this, SLOT(lengthChanged()));
    }
    emit listChanged();
}

QObject* ConnectionHistoryScrollReporter::storeObject() const
{
    return m_store.data();
}

void ConnectionHistoryScrollReporter::setStoreObject(QObject* store)
{
    if (!rebindStore(m_store, store, this)) {
        return;
    }
    if (m_store) {
        connect(m_store, &ConnectionHistoryStore::visibleDateUpdateRequested, this,
                &ConnectionHistoryScrollReporter::answerVisibleDate);
    }
    emit storeChanged();
}

void ConnectionHistoryScrollReporter::setActive(bool active)
{
    if (active != m_active) {
        m_active = active;
        emit activeChanged();
    }
}

bool ConnectionHistoryScrollReporter::reporting() const
{
    return m_active && m_store && m_list;
}

double ConnectionHistoryScrollReporter::number(const char* name) const
{
    // A property the list does not have reads as 0.
    return m_list->property(name).toDouble();
}

double ConnectionHistoryScrollReporter::extentAfter() const
{
    // The content ends at originY + contentHeight. With a height of 2000, origin -100, contentY
    // 900 and a view 600 high, 400 is left; overshoot past the end gives 0.
    return std::max(0.0, number("contentHeight") + number("originY") - number("contentY") - m_list->height());
}

double ConnectionHistoryScrollReporter::headerTop() const
{
    return m_list->mapToScene(QPointF(0, 0)).y();
}

void ConnectionHistoryScrollReporter::moved()
{
    if (reporting()) {
        // The origin of a ListView can shift as its blocks are made, so the offset is counted from
        // it: contentY 200 with origin -300 is 500.
        m_store->reportScrollPosition(number("contentY") - number("originY"), extentAfter(), headerTop(), groupBottoms());
    }
}

// The estimated length settles after a move and may leave the list at its end: the extent is
// reported once more when the events of the change have run.
void ConnectionHistoryScrollReporter::lengthChanged()
{
    // Height and origin can change in the same turn; the flag folds their signals into one queued
    // report.
    if (m_extentPending) {
        return;
    }
    m_extentPending = true;
    QMetaObject::invokeMethod(this, &ConnectionHistoryScrollReporter::reportExtent, Qt::QueuedConnection);
}

void ConnectionHistoryScrollReporter::reportExtent()
{
    // Cleared before the test, so a report that is skipped does not block later ones. While the
    // list moves, moved() already passes the extent on.
    m_extentPending = false;
    if (reporting() && !m_list->property("moving").toBool()) {
        m_store->reportExtent(extentAfter());
    }
}

void ConnectionHistoryScrollReporter::answerVisibleDate()
{
    if (reporting()) {
        m_store->updateVisibleDateFrom(headerTop(), groupBottoms());
    }
}

QList<std::optional<double>> ConnectionHistoryScrollReporter::groupBottoms() const
{
    const int count = m_list->property("count").toInt();
    // One place per block, so a position in the result is the block's index even where no bottom
    // is known.
    QList<std::optional<double>> bottoms(std::max(0, count));
    if (count <= 0 || !m_indexAt.isValid() || !m_itemAtIndex.isValid()) {
        return bottoms;
    }
    int top = -1;
    m_indexAt.invoke(m_list, Qt::DirectConnection, Q_RETURN_ARG(int, top), Q_ARG(double, 0.0), Q_ARG(double, number("contentY")));
    // The blocks the list has made lie around its visible part: the walk starts there.
    const int first = std::max(0, top - 1);
    for (int i = first; i < count; ++i) {
        QQuickItem* item = nullptr;
        m_itemAtIndex.invoke(m_list, Qt::DirectConnection, Q_RETURN_ARG(QQuickItem*, item), Q_ARG(int, i));
        if (item != nullptr) {
            // A missing block ends the walk only from the third one on. With top 5 the walk starts
            // at 4; 4 and 5 may be missing, but a gap at 6 stops it.
            bottoms[i] = item->mapToScene(QPointF(0, item->height())).y();
        } else if (i > first + 1) {
            break;
        }
    }
    return bottoms;
}

}  // namespace tavix
