/*
 * Sets up the SQLite database of the service: accounts with their sessions and tokens, countries
 * and servers, support tickets, plans and invoices, client logs and mails. create() keeps the
 * table definitions as a list of statements and runs them in one transaction. IF NOT EXISTS on
 * each statement lets it run against a filled database, where existing tables and rows stay as
 * they are. For the same reason, an edited column list does nothing to a table that is already
 * there: a new column reaches an old database only through ALTER TABLE or by starting with a fresh
 * one.
 */
#include "standins/service/src/core/schema.h"

#include <QStringList>

namespace tavix::standin {

// The id columns are INTEGER PRIMARY KEY, which SQLite treats as the rowid, so an insert that
// leaves the id out gets one assigned. Flags are integers, 0 or 1, and have to be named in
// RowJson::flags to come out as JSON booleans. Missing values take two forms: a nullable column
// such as connections.ended_at or tokens.expires_at holds NULL, which RowJson turns into JSON
// null, while invoices.paid_date defaults to an empty string and stays one. A query has to test
// for the form its column uses.
void Schema::create(Database& db)
{
    // The constraints carry rules that inserts must meet. NOT NULL columns without a default, such
    // as created and updated, need a value from the caller. Usernames and promocodes compare with
    // NOCASE, so "Demo" and "demo" collide, though SQLite folds only ASCII letters. The key of
    // favorites is the user and server pair, so a server can be a favorite once per user;
    // idempotency is keyed by user and key, so two users may send the same key. Columns without
    // REFERENCES, such as connections.server_id, accept ids that have no row.
    const QStringList statements = {
        QStringLiteral(R"(CREATE TABLE IF NOT EXISTS users (
            id INTEGER PRIMARY KEY, username TEXT NOT NULL UNIQUE COLLATE NOCASE, password_hash TEXT NOT NULL,
            approved INTEGER NOT NULL DEFAULT 0, locked INTEGER NOT NULL DEFAULT 0, deleted INTEGER NOT NULL DEFAULT 0,
            language_id INTEGER NOT NULL DEFAULT 1, country_id INTEGER NOT NULL DEFAULT 0,
            invite_link TEXT NOT NULL UNIQUE, inviter_id INTEGER, username_changed INTEGER NOT NULL DEFAULT 0,
            coupon_used INTEGER NOT NULL DEFAULT 0, plan_type INTEGER NOT NULL DEFAULT 0,
            balance REAL NOT NULL DEFAULT 0, ref_amount REAL NOT NULL DEFAULT 0, currency TEXT NOT NULL DEFAULT 'EUR',
            approve_code TEXT, created TEXT NOT NULL, updated TEXT NOT NULL))"),
        QStringLiteral(R"(CREATE TABLE IF NOT EXISTS sessions (
            id INTEGER PRIMARY KEY, user_id INTEGER NOT NULL REFERENCES users(id), browser TEXT NOT NULL DEFAULT '',
            platform TEXT NOT NULL DEFAULT '', device_type TEXT NOT NULL DEFAULT '', ip TEXT NOT NULL DEFAULT '',
            active INTEGER NOT NULL DEFAULT 1, created TEXT NOT NULL, last_seen_at TEXT NOT NULL))"),
        QStringLiteral(R"(CREATE TABLE IF NOT EXISTS tokens (
            id INTEGER PRIMARY KEY, digest TEXT NOT NULL UNIQUE, kind TEXT NOT NULL, user_id INTEGER NOT NULL,
            session_id INTEGER NOT NULL, expires_at INTEGER, revoked INTEGER NOT NULL DEFAULT 0))"),
        QStringLiteral(R"(CREATE TABLE IF NOT EXISTS countries (
            id INTEGER PRIMARY KEY, iso_name TEXT NOT NULL, iso_name_3 TEXT NOT NULL, name TEXT NOT NULL,
            name_en TEXT NOT NULL, name_ru TEXT NOT NULL, with_vpn INTEGER NOT NULL DEFAULT 1, vip INTEGER NOT NULL DEFAULT 0,
            created TEXT NOT NULL, updated TEXT NOT NULL))"),
        QStringLiteral(R"(CREATE TABLE IF NOT EXISTS servers (
            id INTEGER PRIMARY KEY, country_id INTEGER NOT NULL REFERENCES countries(id), domain TEXT NOT NULL,
            ip TEXT NOT NULL, description TEXT NOT NULL DEFAULT '', active INTEGER NOT NULL DEFAULT 1,
            for_free_use INTEGER NOT NULL DEFAULT 0, private INTEGER NOT NULL DEFAULT 0, alive INTEGER NOT NULL DEFAULT 1,
            active_clients INTEGER NOT NULL DEFAULT 0, max_clients INTEGER NOT NULL DEFAULT 500,
            proto INTEGER NOT NULL DEFAULT 1, provider TEXT NOT NULL DEFAULT '', hosting TEXT NOT NULL DEFAULT '',
            disk_usage_percent INTEGER NOT NULL DEFAULT 0, server_group_id INTEGER NOT NULL DEFAULT 1,
            created TEXT NOT NULL, updated TEXT NOT NULL))"),
        QStringLiteral(R"(CREATE TABLE IF NOT EXISTS favorites (
            user_id INTEGER NOT NULL REFERENCES users(id), server_id INTEGER NOT NULL REFERENCES servers(id),
            PRIMARY KEY (user_id, server_id)))"),
        QStringLiteral(R"(CREATE TABLE IF NOT EXISTS connections (
            id INTEGER PRIMARY KEY, user_id INTEGER NOT NULL REFERENCES users(id), server_id INTEGER,
            country_id INTEGER, started_at TEXT NOT NULL, ended_at TEXT, duration_seconds INTEGER,
            status TEXT NOT NULL, protocol TEXT NOT NULL DEFAULT '', platform TEXT NOT NULL DEFAULT '',
            user_ip TEXT NOT NULL DEFAULT '', message TEXT NOT NULL DEFAULT '', sub_token TEXT))"),
        QStringLiteral(R"(CREATE TABLE IF NOT EXISTS tickets (
            id INTEGER PRIMARY KEY, user_id INTEGER NOT NULL REFERENCES users(id), name TEXT NOT NULL,
            state INTEGER NOT NULL DEFAULT 1, priority INTEGER NOT NULL DEFAULT 1, department INTEGER NOT NULL DEFAULT 1,
            change_state_date TEXT NOT NULL, last_message_date TEXT NOT NULL, created TEXT NOT NULL, updated TEXT NOT NULL))"),
        QStringLiteral(R"(CREATE TABLE IF NOT EXISTS messages (
            id INTEGER PRIMARY KEY, ticket_id INTEGER NOT NULL REFERENCES tickets(id), user_id INTEGER NOT NULL DEFAULT 0,
            admin_id INTEGER NOT NULL DEFAULT 0, text TEXT NOT NULL, attachment TEXT NOT NULL DEFAULT '',
            view_date TEXT NOT NULL DEFAULT '', unread INTEGER NOT NULL DEFAULT 1, created TEXT NOT NULL, updated TEXT NOT NULL))"),
        QStringLiteral(R"(CREATE TABLE IF NOT EXISTS coupons (
            id INTEGER PRIMARY KEY, user_id INTEGER NOT NULL REFERENCES users(id), code TEXT NOT NULL UNIQUE,
            active INTEGER NOT NULL DEFAULT 1, usage_count INTEGER NOT NULL DEFAULT 0, created TEXT NOT NULL, updated TEXT NOT NULL))"),
        QStringLiteral(R"(CREATE TABLE IF NOT EXISTS faq (
            id INTEGER PRIMARY KEY, priority INTEGER NOT NULL, question_en TEXT NOT NULL, question_ru TEXT NOT NULL,
            question_uk TEXT NOT NULL, answer_en TEXT NOT NULL, answer_ru TEXT NOT NULL, answer_uk TEXT NOT NULL,
            created TEXT NOT NULL, updated TEXT NOT NULL))"),
        QStringLiteral(R"(CREATE TABLE IF NOT EXISTS pages (
            id INTEGER PRIMARY KEY, slug TEXT NOT NULL UNIQUE, date TEXT NOT NULL, translations TEXT NOT NULL))"),
        QStringLiteral(R"(CREATE TABLE IF NOT EXISTS plan_groups (
            id INTEGER PRIMARY KEY, family TEXT NOT NULL, currency TEXT NOT NULL, is_vip INTEGER NOT NULL DEFAULT 0,
            bandwidth_limit INTEGER NOT NULL DEFAULT 0, number_of_vpn_connects INTEGER NOT NULL DEFAULT 1,
            primary_option_id INTEGER NOT NULL DEFAULT 0, translations TEXT NOT NULL))"),
        QStringLiteral(R"(CREATE TABLE IF NOT EXISTS plan_options (
            id INTEGER PRIMARY KEY, group_id INTEGER NOT NULL REFERENCES plan_groups(id), active INTEGER NOT NULL DEFAULT 1,
            discount_percent INTEGER NOT NULL DEFAULT 0, duration INTEGER NOT NULL, fake_price REAL NOT NULL DEFAULT 0,
            is_best_value INTEGER NOT NULL DEFAULT 0, "key" TEXT NOT NULL, price REAL NOT NULL,
            price_of_connect REAL NOT NULL DEFAULT 0, slug TEXT NOT NULL, total_price REAL NOT NULL,
            type INTEGER NOT NULL, translations TEXT NOT NULL))"),
        QStringLiteral(R"(CREATE TABLE IF NOT EXISTS user_plans (
            id INTEGER PRIMARY KEY, user_id INTEGER NOT NULL REFERENCES users(id), option_id INTEGER NOT NULL,
            invoice_id INTEGER NOT NULL DEFAULT 0, start_date TEXT NOT NULL, expire_date TEXT NOT NULL,
            state INTEGER NOT NULL DEFAULT 1, type INTEGER NOT NULL, auto_renewal INTEGER NOT NULL DEFAULT 0,
            country_id INTEGER NOT NULL DEFAULT 0, created TEXT NOT NULL, updated TEXT NOT NULL))"),
        QStringLiteral(R"(CREATE TABLE IF NOT EXISTS invoices (
            id INTEGER PRIMARY KEY, user_id INTEGER NOT NULL REFERENCES users(id), uuid TEXT NOT NULL UNIQUE,
            kind TEXT NOT NULL, price REAL NOT NULL, amount REAL NOT NULL, currency TEXT NOT NULL,
            state INTEGER NOT NULL DEFAULT 1, pay_method TEXT NOT NULL DEFAULT '', paid_date TEXT NOT NULL DEFAULT '',
            plan_id INTEGER NOT NULL DEFAULT 0, plan_type INTEGER NOT NULL DEFAULT 0, coupon_code TEXT NOT NULL DEFAULT '',
            discount INTEGER NOT NULL DEFAULT 0, country_id INTEGER NOT NULL DEFAULT 0, close_date TEXT NOT NULL DEFAULT '',
            expire_date_after TEXT NOT NULL DEFAULT '', created TEXT NOT NULL, updated TEXT NOT NULL))"),
        QStringLiteral(R"(CREATE TABLE IF NOT EXISTS promocodes (
            code TEXT PRIMARY KEY COLLATE NOCASE, discount INTEGER NOT NULL, active INTEGER NOT NULL DEFAULT 1))"),
        QStringLiteral(R"(CREATE TABLE IF NOT EXISTS idempotency (
            user_id INTEGER NOT NULL, key TEXT NOT NULL, operation TEXT NOT NULL, request TEXT NOT NULL,
            status INTEGER NOT NULL, reply TEXT NOT NULL, PRIMARY KEY (user_id, key)))"),
        QStringLiteral(R"(CREATE TABLE IF NOT EXISTS client_logs (
            id INTEGER PRIMARY KEY, batch_id TEXT NOT NULL, user_id INTEGER, body TEXT NOT NULL, received TEXT NOT NULL))"),
        QStringLiteral(R"(CREATE TABLE IF NOT EXISTS mails (
            id INTEGER PRIMARY KEY, username TEXT NOT NULL, kind TEXT NOT NULL, link TEXT NOT NULL, created TEXT NOT NULL))"),
        QStringLiteral("CREATE INDEX IF NOT EXISTS servers_country ON servers(country_id)"),
        QStringLiteral("CREATE INDEX IF NOT EXISTS tokens_user ON tokens(user_id)"),
        QStringLiteral("CREATE INDEX IF NOT EXISTS messages_ticket ON messages(ticket_id)"),
    };
    // SQLite treats CREATE statements as part of a transaction like any other write, so the whole
    // set can be committed as a unit, with one commit instead of one for each statement.
    db.transaction([&] {
        // Runs front to back, so an index must stand after its table: servers_country fails on a
        // new database unless servers exists by then. Tables are listed after the ones they
        // reference too, for example countries, then servers, then favorites.
        for (const QString& sql : statements) {
            // Each string holds a single statement, because preparing a string in SQLite compiles
            // just the first statement in it. A new table or index therefore gets its own list
            // element.
            db.exec(sql);
        }
    });
}

}  // namespace tavix::standin
