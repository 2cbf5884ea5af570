#pragma once
#include <QList>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <optional>

namespace tavix::standin {

// The service's SQLite database. Every statement is prepared and its values bound, so no
// outside text is ever part of the SQL. Failures throw std::runtime_error.
class Database {
public:
    explicit Database(QString path);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    void open();
    QSqlQuery exec(const QString& sql, const QVariantList& params = {});
    qint64 insert(const QString& sql, const QVariantList& params = {});
    QList<QVariantMap> rows(const QString& sql, const QVariantList& params = {});
    std::optional<QVariantMap> row(const QString& sql, const QVariantList& params = {});
    QVariant scalar(const QString& sql, const QVariantList& params = {});

    // Runs `work` in one transaction: committed when it returns, rolled back when it throws.
    template <typename Work>
    auto transaction(Work&& work) -> decltype(work())
    {
        begin();
        try {
            if constexpr (std::is_void_v<decltype(work())>) {
                work();
                commit();
            } else {
                auto result = work();
                commit();
                return result;
            }
        } catch (...) {
            rollback();
            throw;
        }
    }

private:
    void begin();
    void commit();
    void rollback();

    QString m_path;
    QString m_connection;
    int m_depth = 0;
};

}  // namespace tavix::standin
