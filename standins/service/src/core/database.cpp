/*
 * Runs SQL over one named Qt connection that open() must create before any other call. Every
 * statement passes through exec, which prepares, binds and runs it; insert, rows and scalar only
 * read its result in different ways, and row builds on rows. Transactions are counted by depth, so
 * nested ones join the outermost.
 */
#include "standins/service/src/core/database.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlRecord>
#include <QUuid>
#include <stdexcept>

namespace tavix::standin {

namespace {

[[noreturn]] void fail(const QString& what, const QSqlError& error)
{
    throw std::runtime_error((what + QStringLiteral(": ") + error.text()).toStdString());
}

}  // namespace

// The random name keeps two Database objects apart, since Qt replaces a connection when the same
// name is added again.
Database::Database(QString path)
    : m_path(std::move(path)), m_connection(QStringLiteral("standin-") + QUuid::createUuid().toString(QUuid::Id128))
{
}

Database::~Database()
{
    {
        QSqlDatabase db = QSqlDatabase::database(m_connection, false);
        if (db.isValid()) {
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(m_connection);
}

void Database::open()
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connection);
    db.setDatabaseName(m_path);
    if (!db.open()) {
        fail(QStringLiteral("cannot open ") + m_path, db.lastError());
    }
    // SQLite leaves foreign keys unenforced unless each connection turns them on.
    exec(QStringLiteral("PRAGMA foreign_keys = ON"));
    exec(QStringLiteral("PRAGMA journal_mode = WAL"));
    // With WAL, NORMAL skips a sync on every commit: a power loss may drop the latest commits but
    // does not corrupt the file.
    exec(QStringLiteral("PRAGMA synchronous = NORMAL"));
}

QSqlQuery Database::exec(const QString& sql, const QVariantList& params)
{
    QSqlQuery query(QSqlDatabase::database(m_connection, false));
    if (!query.prepare(sql)) {
        fail(QStringLiteral("prepare failed for ") + sql, query.lastError());
    }
    // Values bind by position, so their order must follow the question marks in the SQL.
    for (const QVariant& value : params) {
        query.addBindValue(value);
    }
    if (!query.exec()) {
        fail(QStringLiteral("exec failed for ") + sql, query.lastError());
    }
    return query;
}

qint64 Database::insert(const QString& sql, const QVariantList& params)
{
    return exec(sql, params).lastInsertId().toLongLong();
}

QList<QVariantMap> Database::rows(const QString& sql, const QVariantList& params)
{
    QSqlQuery query = exec(sql, params);
    QList<QVariantMap> result;
    while (query.next()) {
        const QSqlRecord record = query.record();
        QVariantMap row;
        for (int i = 0; i < record.count(); ++i) {
            // Rows are keyed by column name, so two columns with the same name collapse into one
            // and the later value wins; joins need aliases.
            row.insert(record.fieldName(i), query.value(i));
        }
        result.push_back(std::move(row));
    }
    return result;
}

std::optional<QVariantMap> Database::row(const QString& sql, const QVariantList& params)
{
    QList<QVariantMap> all = rows(sql, params);
    if (all.isEmpty()) {
        return std::nullopt;
    }
    return all.front();
}

QVariant Database::scalar(const QString& sql, const QVariantList& params)
{
    QSqlQuery query = exec(sql, params);
    // No row gives an invalid QVariant, which converts to 0 or an empty string.
    return query.next() ? query.value(0) : QVariant();
}

void Database::begin()
{
    // Only the outermost level talks to SQLite. IMMEDIATE takes the write lock at once instead of
    // at the first write.
    if (m_depth++ == 0) {
        exec(QStringLiteral("BEGIN IMMEDIATE"));
    }
}

void Database::commit()
{
    // Going from depth 2 to 1 sends nothing; going from 1 to 0 commits the work of both levels.
    if (--m_depth == 0) {
        exec(QStringLiteral("COMMIT"));
    }
}

void Database::rollback()
{
    if (--m_depth == 0) {
        exec(QStringLiteral("ROLLBACK"));
    }
}

}  // namespace tavix::standin
