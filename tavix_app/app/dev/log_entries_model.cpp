/*
 * Lists the log buffer's entries as rows for one page, either the engine's or the rest. The rows
 * are a copy: a buffer change marks a refresh as pending and schedules it for a frame, and
 * reload() then takes a new snapshot and resets the model. Copying works on that copy, while
 * clearing acts on the buffer itself after a confirmation.
 */
#include "tavix_app/app/dev/log_entries_model.h"

#include "tavix_app/app/client_logs/client_log_export_store.h"
#include "tavix_app/app/common_ui/ui_navigator.h"
#include "tavix_app/app/logic/dialog_session.h"
#include "tavix_app/app/logic/navigation_service.h"
#include "tavix_app/app/logic/frame_scheduler.h"

#include "shared/async/spawn.h"
#include "shared/config/service_locator.h"
#include "shared/log/log_buffer.h"
#include "shared/log/log_level.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QStringList>

namespace tavix {

namespace {

// Tapping beside the dialog closes it without an answer: that counts as no.
QCoro::Task<> confirmClear(std::function<void()> onYes)
{
    DialogRequest request{QStringLiteral("ClearLogsDialog"), {}, true};
    const QVariant answer = co_await navigationService().showAlertDialog(std::move(request));
    // The type is checked as well because toBool() also turns other values, such as a non-empty
    // string, into true.
    if (answer.typeId() == QMetaType::Bool && answer.toBool()) {
        onYes();
    }
}

}  // namespace

LogEntriesModel::LogEntriesModel(QObject* parent)
    : LogEntriesModel(Services{&LogBuffer::instance(),
                               serviceLocator().isRegistered<FrameScheduler>() ? serviceLocator().get<FrameScheduler>().get()
                                                                                : nullptr,
                               [](const QString& text) { QGuiApplication::clipboard()->setText(text); },
                               [](std::function<void()> onYes) {
                                   spawn(confirmClear(std::move(onYes)), QStringLiteral("LogEntriesModel.clear"));
                               }},
                      parent)
{
}

// The buffer is required: it is connected to and read right here. It and the frame scheduler are
// held as raw pointers, so both must outlive the model.
LogEntriesModel::LogEntriesModel(Services services, QObject* parent)
    : QAbstractListModel(parent), m_services(std::move(services))
{
    connect(m_services.buffer, &LogBuffer::revisionChanged, this, &LogEntriesModel::onBufferChanged);
    reload();
}

// A frame callback may still be queued. It holds only a weak pointer to this flag, so it finds the
// flag gone and leaves the model alone.
LogEntriesModel::~LogEntriesModel()
{
    *m_alive = false;
}

// Entries without a name belong to the application's page, hence the test that a name exists
// before it is compared.
QList<LogEntry> LogEntriesModel::select(LogBuffer& buffer, bool engine)
{
    if (engine) {
        return buffer.snapshot(engineTag);
    }
    QList<LogEntry> entries = buffer.snapshot();
    entries.removeIf([](const LogEntry& entry) { return entry.name && *entry.name == engineTag; });
    return entries;
}

QString LogEntriesModel::rowText(const LogEntry& entry)
{
    return logLevelName(entry.level) + QLatin1Char(' ') + entry.message;
}

// engineChanged comes before the reload, so its listeners still see the previous page's rows;
// reloaded marks the new ones.
void LogEntriesModel::setEngine(bool engine)
{
    if (m_engine != engine) {
        m_engine = engine;
        emit engineChanged();
        reload();
    }
}

int LogEntriesModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_entries.size());
}

QVariant LogEntriesModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_entries.size()) {
        return {};
    }
    const LogEntry& entry = m_entries[index.row()];
    switch (role) {
    case levelRole: return logLevelName(entry.level);
    case messageRole: return entry.message;
    case lineRole: return rowText(entry);
    case formattedRole: return entry.formatted();
    default: return {};
    }
}

QHash<int, QByteArray> LogEntriesModel::roleNames() const
{
    return {{levelRole, "level"}, {messageRole, "message"}, {lineRole, "line"}, {formattedRole, "formatted"}};
}

QString LogEntriesModel::copyText() const
{
    QStringList lines;
    lines.reserve(m_entries.size());
    for (const LogEntry& entry : m_entries) {
        lines << entry.formatted();
    }
    return lines.join(QLatin1Char('\n'));
}

// An empty list leaves the clipboard untouched. The suffix follows the number directly, so it
// brings its own space: 12 and " lines" give "12 lines".
void LogEntriesModel::copy(const QString& countSuffix)
{
    UiNavigator::Handler* navigator = UiNavigator::handler();
    if (m_entries.isEmpty()) {
        if (navigator != nullptr) {
            navigator->showPlainSnackBar(emptyCopyText, UiNavigator::snackBarDuration);
        }
        return;
    }
    m_services.clipboard(copyText());
    if (navigator != nullptr) {
        navigator->showPlainSnackBar(QString::number(m_entries.size()) + countSuffix, UiNavigator::snackBarDuration);
    }
}

void LogEntriesModel::clearBuffer()
{
    LogBuffer* buffer = m_services.buffer;
    // Captures the buffer, not the model, because the answer may come after the page is closed.
    const auto clear = [buffer] { buffer->clear(); };
    if (m_services.confirmClear) {
        m_services.confirmClear(clear);
    } else {
        clear();
    }
}

// The store is fetched on first use and then kept, so later exports go through the same one.
void LogEntriesModel::exportClientLogs()
{
    if (!m_export && serviceLocator().isRegistered<ClientLogExportStore>()) {
        m_export = serviceLocator().get<ClientLogExportStore>();
    }
    if (m_export) {
        m_export->startCopy();
    }
}

void LogEntriesModel::reload()
{
    // Cancels a refresh still waiting for its frame: its callback finds the flag cleared and skips
    // a second reload.
    m_refreshPending = false;
    const int before = count();
    beginResetModel();
    m_entries = select(*m_services.buffer, m_engine);
    endResetModel();
    if (before != count()) {
        emit countChanged();
    }
    // Emitted even when the count is unchanged, since the entries themselves may differ.
    emit reloaded();
}

// Fifty changes before the next frame cause one reload: the first sets the flag and the others
// return here.
void LogEntriesModel::onBufferChanged()
{
    if (m_refreshPending) {
        return;
    }
    // Must be set before scheduling. Without a scheduler the callback runs at once and reload()
    // clears the flag; set afterwards, it would stay true and block later refreshes.
    m_refreshPending = true;
    scheduleFrame([this, alive = std::weak_ptr<bool>(m_alive)] {
        if (alive.lock() && m_refreshPending) {
            reload();
        }
    });
}

void LogEntriesModel::scheduleFrame(std::function<void()> callback)
{
    if (m_services.frames != nullptr) {
        m_services.frames->afterNextFrame(std::move(callback));
    } else {
        callback();  // no session draws frames: nothing to spare
    }
}

}  // namespace tavix
