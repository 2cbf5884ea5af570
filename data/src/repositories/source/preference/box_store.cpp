/*
 * Keeps key-value pairs in one SQLite table behind a private Qt SQL connection. Opening creates
 * the folder, file and table, then prepares the three statements that single reads and grouped
 * writes reuse for the life of the box. A write runs its removals and puts inside one transaction
 * and rolls back on failure, and database errors surface as BoxStoreError. The connection is
 * looked up by name when needed, because Qt can drop it only after the handles and queries using
 * it are gone.
 */
#include "data/src/repositories/source/preference/box_store.h"

#include <QDir>
#include <QSqlError>
#include <QThreadPool>
#include <QUuid>

namespace tavix {

std::unique_ptr<BoxStore> BoxStore::open(const QString& directory, const QString& name)
{
    // An empty name is refused first, since QDir takes an empty path for the current working
    // directory.
    if (directory.isEmpty() || !QDir().mkpath(directory)) {
        throw BoxStoreError(QStringLiteral("Box %1: no folder to open it in").arg(name));
    }
    const QString path = QDir(directory).filePath(name + QStringLiteral(".sqlite"));
    // Qt replaces an existing connection when the same name is added again, so the random part
    // lets the same box name be opened more than once.
    const QString connection = QStringLiteral("box-%1-%2").arg(name, QUuid::createUuid().toString(QUuid::WithoutBraces));
    {
        // The inner block ends the life of this handle.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(path);
        if (!db.open()) {
            const QString error = db.lastError().text();
            // The handle is emptied before removeDatabase, which otherwise warns that the
            // connection is still in use. The error text was copied out beforehand.
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(connection);
            throw BoxStoreError(QStringLiteral("Box %1 cannot be opened: %2").arg(name, error));
        }
    }
    // From here the box owns the connection, so an exception from a later step closes and removes
    // it through the destructor.
    std::unique_ptr<BoxStore> box(new BoxStore(connection, path));
    box->run(QStringLiteral("PRAGMA journal_mode=WAL"), "journal mode");
    box->run(QStringLiteral("PRAGMA synchronous=NORMAL"), "synchronous mode");
    // No type affinity on the value: integers stay integers and texts stay texts.
    box->run(QStringLiteral("CREATE TABLE IF NOT EXISTS kv (key TEXT PRIMARY KEY NOT NULL, value)"), "table");
    const QSqlDatabase db = QSqlDatabase::database(connection, false);
    // Prepared only now because SQLite compiles a statement against the existing schema, and
    // preparing fails while the table is missing.
    box->m_get.emplace(db);
    box->m_get->prepare(QStringLiteral("SELECT value FROM kv WHERE key = ?"));
    box->m_put.emplace(db);
    box->m_put->prepare(QStringLiteral("INSERT OR REPLACE INTO kv (key, value) VALUES (?, ?)"));
    box->m_delete.emplace(db);
    box->m_delete->prepare(QStringLiteral("DELETE FROM kv WHERE key = ?"));
    return box;
}

void BoxStore::prepareInBackground()
{
    QThreadPool::globalInstance()->start([]() {
        // A connection that opens nothing: making it loads the driver, which stays loaded.
        const QString connection = QStringLiteral("box-driver-%1").arg(QUuid::createUuid().toString(QUuid::WithoutBraces));
        QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        QSqlDatabase::removeDatabase(connection);
    });
}

BoxStore::BoxStore(QString connection, QString path) : m_connection(std::move(connection)), m_path(std::move(path)) {}

BoxStore::~BoxStore()
{
    // The order matters: the prepared queries refer to the connection, so they go first, then the
    // file is closed, and the name is removed last.
    m_get.reset();
    m_put.reset();
    m_delete.reset();
    QSqlDatabase::database(m_connection, false).close();
    QSqlDatabase::removeDatabase(m_connection);
}

QString BoxStore::path() const
{
    return m_path;
}

void BoxStore::exec(QSqlQuery& query, const char* what)
{
    if (!query.exec()) {
        throw BoxStoreError(QStringLiteral("Box %1 failed: %2").arg(QLatin1String(what), query.lastError().text()));
    }
}

void BoxStore::run(const QString& sql, const char* what)
{
    QSqlQuery query(QSqlDatabase::database(m_connection, false));
    if (!query.exec(sql)) {
        throw BoxStoreError(QStringLiteral("Box %1 failed: %2").arg(QLatin1String(what), query.lastError().text()));
    }
}

std::optional<QVariant> BoxStore::get(const QString& key)
{
    m_get->bindValue(0, key);
    exec(*m_get, "read");
    // An empty optional means no row; a row holding NULL would give a present but null QVariant.
    std::optional<QVariant> result;
    if (m_get->next()) {
        result = m_get->value(0);
    }
    // Resets the statement, so that no unfinished read stays open on the connection and the next
    // get can bind again.
    m_get->finish();
    return result;
}

std::vector<BoxStore::KeyInfo> BoxStore::describeKeys()
{
    QSqlQuery query(QSqlDatabase::database(m_connection, false));
    query.setForwardOnly(true);
    // The cast to BLOB makes length count bytes instead of characters: "é" in UTF-8 gives 2, not
    // 1. For an integer it counts the digits, so 12 gives 2.
    if (!query.exec(QStringLiteral("SELECT key, typeof(value) = 'text', length(CAST(value AS BLOB)) FROM kv"))) {
        throw BoxStoreError(QStringLiteral("Box listing failed: %1").arg(query.lastError().text()));
    }
    std::vector<KeyInfo> keys;
    while (query.next()) {
        keys.push_back(KeyInfo{query.value(0).toString(), query.value(1).toInt() == 1, query.value(2).toLongLong()});
    }
    return keys;
}

void BoxStore::write(const std::vector<std::pair<QString, QVariant>>& puts, const QStringList& removals)
{
    if (puts.empty() && removals.isEmpty()) {
        return;
    }
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    if (!db.transaction()) {
        throw BoxStoreError(QStringLiteral("Box transaction failed: %1").arg(db.lastError().text()));
    }
    try {
        // Removals run before puts, so a key named in both lists ends up with its new value.
        for (const QString& key : removals) {
            m_delete->bindValue(0, key);
            exec(*m_delete, "delete");
        }
        for (const auto& [key, value] : puts) {
            m_put->bindValue(0, key);
            m_put->bindValue(1, value);
            exec(*m_put, "write");
        }
    } catch (...) {
        // Without the rollback the transaction would stay open and the next write could not begin
        // its own.
        db.rollback();
        throw;
    }
    if (!db.commit()) {
        // The text is taken before the rollback, which may replace the connection's last error.
        const QString error = db.lastError().text();
        db.rollback();
        throw BoxStoreError(QStringLiteral("Box commit failed: %1").arg(error));
    }
}

}  // namespace tavix
