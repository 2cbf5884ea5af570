#pragma once

#include "shared/log/log_entry.h"

#include <QAbstractListModel>
#include <QList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>

namespace tavix {

class ClientLogExportStore;
class FrameScheduler;
class LogBuffer;

// The rows of one log page over the process's log buffer: the engine's lines ("singbox") or every
// other entry. A change of the buffer refreshes the rows at most once per frame.
class LogEntriesModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool engine READ engine WRITE setEngine NOTIFY engineChanged)
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role { levelRole = Qt::UserRole + 1, messageRole, lineRole, formattedRole };
    Q_ENUM(Role)

    static inline const QString engineTag = QStringLiteral("singbox");
    static inline const QString emptyCopyText = QStringLiteral("Нет логов");

    using ClipboardWriter = std::function<void(const QString& text)>;

    struct Services {
        LogBuffer* buffer = nullptr;
        FrameScheduler* frames = nullptr;  // none: refreshes at once
        ClipboardWriter clipboard;
        // Asks whether to clear; runs the callback on yes only.
        std::function<void(std::function<void()> onYes)> confirmClear;
    };

    // The process's log buffer and clipboard, the session's frames.
    explicit LogEntriesModel(QObject* parent = nullptr);
    LogEntriesModel(Services services, QObject* parent = nullptr);
    ~LogEntriesModel() override;

    // The entries one page shows, oldest first.
    static QList<LogEntry> select(LogBuffer& buffer, bool engine);
    // "LEVEL message", as a row shows it.
    static QString rowText(const LogEntry& entry);

    bool engine() const { return m_engine; }
    void setEngine(bool engine);
    int count() const { return int(m_entries.size()); }
    const QList<LogEntry>& entries() const { return m_entries; }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // The shown entries, formatted and joined by new lines.
    QString copyText() const;
    // Puts copyText on the clipboard and reports the count, or "Нет логов" for an empty list.
    Q_INVOKABLE void copy(const QString& countSuffix);
    // Asks first; on yes empties the whole buffer, the engine's lines included.
    Q_INVOKABLE void clearBuffer();
    Q_INVOKABLE void reload();
    // The application log's export of the client-log records, through the page's own export store.
    Q_INVOKABLE void exportClientLogs();

signals:
    void engineChanged();
    void countChanged();
    // The rows changed: the view scrolls to the newest entry.
    void reloaded();

private:
    void onBufferChanged();
    void scheduleFrame(std::function<void()> callback);

    Services m_services;
    bool m_engine = false;
    QList<LogEntry> m_entries;
    bool m_refreshPending = false;
    std::shared_ptr<ClientLogExportStore> m_export;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

}  // namespace tavix
