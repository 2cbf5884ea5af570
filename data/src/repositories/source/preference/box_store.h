#pragma once

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

namespace tavix {

// The box store failed (cannot open, read or write).
class BoxStoreError : public std::runtime_error {
public:
    explicit BoxStoreError(const QString& message) : std::runtime_error(message.toStdString()) {}
};

// A named box of key-value pairs: one SQLite file with one table, values kept as text or
// integer. Every multi-key change is one transaction, so it lands whole or not at all, also
// when the process dies in the middle. Commits go to a write-ahead log without waiting for the
// disk (a crash of the process loses nothing committed; a power cut may lose the last commits
// but never tears one), which keeps each call short enough for the event-loop thread.
class BoxStore {
public:
    struct KeyInfo {
        QString key;
        bool isText = false;
        qint64 size = 0;  // UTF-8 bytes of a text value
    };

    // Opens (or creates) "<name>.sqlite" in `directory`. Throws BoxStoreError.
    static std::unique_ptr<BoxStore> open(const QString& directory, const QString& name);
    // Loads the SQLite driver (Qt's plugin and the library under it) on a pool thread, so that
    // the first box opened on the event loop's thread finds it loaded.
    static void prepareInBackground();
    ~BoxStore();
    BoxStore(const BoxStore&) = delete;
    BoxStore& operator=(const BoxStore&) = delete;

    QString path() const;

    // The value (QString or qint64), or nothing when the key is missing.
    std::optional<QVariant> get(const QString& key);
    // Every key with its value's kind and text size, without reading the values.
    std::vector<KeyInfo> describeKeys();
    // Puts and removals in one transaction.
    void write(const std::vector<std::pair<QString, QVariant>>& puts, const QStringList& removals = {});
    void remove(const QStringList& keys) { write({}, keys); }

private:
    BoxStore(QString connection, QString path);
    void exec(QSqlQuery& query, const char* what);
    void run(const QString& sql, const char* what);

    QString m_connection;
    QString m_path;
    std::optional<QSqlQuery> m_get;
    std::optional<QSqlQuery> m_put;
    std::optional<QSqlQuery> m_delete;
};

}  // namespace tavix
