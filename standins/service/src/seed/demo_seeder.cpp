/*
 * Fills an empty database with a fixed demonstration data set. seed() does nothing once a user
 * exists; otherwise it adds the catalogue if there are no countries, then four accounts, two of
 * which get a history through seedAccount(). The catalogue uses fixed ids that the later steps
 * rely on, such as option 6 and servers 1 and 2, so it has to come first. wipe() empties the
 * tables, after which seed() builds everything again.
 */
#include "standins/service/src/seed/demo_seeder.h"

#include "standins/service/src/core/service_time.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUuid>
#include <cmath>
#include <iterator>

namespace tavix::standin {

namespace {

// A country's position in the table decides its id (index + 1), its VIP flag and whether its
// servers are free to use, so reordering entries changes more than the display. The Russian name
// is UTF-8 and must be read with fromUtf8, while the other fields are plain ASCII.
struct Country {
    const char* iso;
    const char* iso3;
    const char* en;
    const char* ru;
};

// Thirty countries; the last three are VIP locations.
constexpr Country countries[] = {
    {"DE", "DEU", "Germany", "Германия"},        {"NL", "NLD", "Netherlands", "Нидерланды"},
    {"FR", "FRA", "France", "Франция"},          {"GB", "GBR", "United Kingdom", "Великобритания"},
    {"US", "USA", "United States", "США"},        {"CA", "CAN", "Canada", "Канада"},
    {"FI", "FIN", "Finland", "Финляндия"},       {"SE", "SWE", "Sweden", "Швеция"},
    {"NO", "NOR", "Norway", "Норвегия"},         {"PL", "POL", "Poland", "Польша"},
    {"CZ", "CZE", "Czechia", "Чехия"},           {"AT", "AUT", "Austria", "Австрия"},
    {"CH", "CHE", "Switzerland", "Швейцария"},   {"IT", "ITA", "Italy", "Италия"},
    {"ES", "ESP", "Spain", "Испания"},           {"PT", "PRT", "Portugal", "Португалия"},
    {"LV", "LVA", "Latvia", "Латвия"},           {"LT", "LTU", "Lithuania", "Литва"},
    {"EE", "EST", "Estonia", "Эстония"},         {"TR", "TUR", "Turkey", "Турция"},
    {"GE", "GEO", "Georgia", "Грузия"},          {"AM", "ARM", "Armenia", "Армения"},
    {"KZ", "KAZ", "Kazakhstan", "Казахстан"},    {"JP", "JPN", "Japan", "Япония"},
    {"SG", "SGP", "Singapore", "Сингапур"},      {"AU", "AUS", "Australia", "Австралия"},
    {"BR", "BRA", "Brazil", "Бразилия"},         {"AE", "ARE", "United Arab Emirates", "ОАЭ"},
    {"HK", "HKG", "Hong Kong", "Гонконг"},       {"IS", "ISL", "Iceland", "Исландия"},
};
constexpr int countryCount = static_cast<int>(std::size(countries));
// Server number i + 1 becomes the last octet of its address, so this must not exceed 255.
constexpr int serverCount = 100;

// Compact JSON text, the form in which the translations columns are filled.
QString json(const QJsonArray& array)
{
    return QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact));
}

// A plan's logo as the admin panel stores it: a small SVG in Base64.
QString planLogo()
{
    // Built once and reused, as each named translation asks for it.
    static const QByteArray svg =
        "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 24 24\"><path d=\"M3 18h18l-2-11-5 4-2-6-2 6-5-4z\" "
        "fill=\"#f5b73b\"/></svg>";
    return QString::fromLatin1(svg.toBase64());
}

// The first feature has an icon under the service's static path (relative, as the service sends
// it); the others have none.
QJsonObject translation(int languageId, const QString& name, const QString& desc, const QString& extra,
                        const QJsonArray& features)
{
    QJsonArray items;
    for (const QJsonValue& feature : features) {
        // items is still empty while the first object is built, so just that feature gets the
        // icon; later ones get an empty string.
        items.push_back(QJsonObject{{QStringLiteral("text"), feature},
                                    {QStringLiteral("icon"), items.isEmpty() ? QStringLiteral("/static/devices.svg") : QString()}});
    }
    // Features go out twice: as plain strings and as objects with an icon. An empty name, as the
    // legacy group passes, leaves both the logo and price_desc empty.
    return {{QStringLiteral("language_id"), languageId}, {QStringLiteral("desc"), desc},
            {QStringLiteral("extra_desc"), extra},       {QStringLiteral("features"), features},
            {QStringLiteral("features_items"), items},    {QStringLiteral("logo"), name.isEmpty() ? QString() : planLogo()},
            {QStringLiteral("price_desc"), name}};
}

}  // namespace

DemoSeeder::DemoSeeder(Database& db, UserDirectory& users) : m_db(db), m_users(users) {}

// Rows that point to others go first: tokens before sessions and users, messages before tickets,
// servers before countries, options before groups. A new table belongs in this list at a matching
// place, or its rows outlive a wipe. Table names cannot be bound as parameters, so they are joined
// from this fixed list.
void DemoSeeder::wipe()
{
    m_db.transaction([&] {
        for (const char* table : {"tokens", "sessions", "favorites", "connections", "messages", "tickets", "coupons",
                                  "user_plans", "invoices", "idempotency", "client_logs", "mails", "users", "servers",
                                  "countries", "plan_options", "plan_groups", "faq", "pages", "promocodes"}) {
            m_db.exec(QStringLiteral("DELETE FROM ") + QLatin1String(table));
        }
    });
}

bool DemoSeeder::seed(const QString& demoUsername, const QString& demoPassword)
{
    // One existing user is enough to leave the database untouched and return false.
    if (m_db.scalar(QStringLiteral("SELECT COUNT(*) FROM users")).toLongLong() > 0) {
        return false;
    }
    m_db.transaction([&] {
        // Checked apart from the users, because a catalogue may already stand without accounts and
        // its fixed ids should not be inserted twice.
        if (m_db.scalar(QStringLiteral("SELECT COUNT(*) FROM countries")).toLongLong() == 0) {
            seedCatalogue();
        }
        // All four accounts share the demo password and are approved from the start, so none of
        // them has an approval code.
        const qint64 demo = m_users.create({demoUsername, demoPassword, true, std::nullopt, 25.0});
        const qint64 other = m_users.create({otherUsername(), demoPassword, true, std::nullopt, 5.0});
        // The two friends name the demo user as inviter, which is why that account is created
        // before them; they get no plan, tickets or history.
        m_users.create({QStringLiteral("friend1@tavix.test"), demoPassword, true, demo, 0});
        m_users.create({QStringLiteral("friend2@tavix.test"), demoPassword, true, demo, 0});
        seedAccount(demo, true);
        seedAccount(other, false);
    });
    return true;
}

// seed() calls this inside its own transaction, as it does UserDirectory::create(), so
// Database::transaction() has to accept nested calls.
void DemoSeeder::seedCatalogue()
{
    m_db.transaction([&] {
        seedCountriesAndServers();
        seedPlans();
        seedContent();
    });
}

void DemoSeeder::seedCountriesAndServers()
{
    const QString now = ServiceTime::nowText();
    for (int i = 0; i < countryCount; ++i) {
        const Country& c = countries[i];
        // English fills both name and name_en. The last three entries, from index 27 on, are
        // marked VIP.
        m_db.exec(QStringLiteral("INSERT INTO countries (id, iso_name, iso_name_3, name, name_en, name_ru, with_vpn, "
                                 "vip, created, updated) VALUES (?, ?, ?, ?, ?, ?, 1, ?, ?, ?)"),
                  {i + 1, QLatin1String(c.iso), QLatin1String(c.iso3), QLatin1String(c.en), QLatin1String(c.en),
                   QString::fromUtf8(c.ru), i >= countryCount - 3 ? 1 : 0, now, now});
    }
    for (int i = 0; i < serverCount; ++i) {
        const int countryIndex = i % countryCount;
        const int number = i / countryCount + 1;
        const QString iso = QString::fromLatin1(countries[countryIndex].iso).toLower();
        // Must stay the same rule as the countries' vip flag above; it also makes the server
        // private and puts it in group 2.
        const bool vip = countryIndex >= countryCount - 3;
        // i % 17 == 16 switches off servers 17, 34, 51, 68 and 85, so clients meet inactive
        // entries. The first five countries are free to use. The load figures are spread by
        // remainders and stay in range: fewer than 400 clients of 500, and disk usage below 90
        // percent.
        m_db.exec(QStringLiteral("INSERT INTO servers (id, country_id, domain, ip, description, active, for_free_use, "
                                 "private, alive, active_clients, max_clients, proto, provider, hosting, "
                                 "disk_usage_percent, server_group_id, created, updated) "
                                 "VALUES (?, ?, ?, ?, ?, ?, ?, ?, 1, ?, 500, 1, 'standin', 'loopback', ?, ?, ?, ?)"),
                  {i + 1, countryIndex + 1, QStringLiteral("%1-%2.vpn.standin.test").arg(iso).arg(number),
                   QStringLiteral("198.51.100.%1").arg(i + 1), QStringLiteral("%1 #%2").arg(iso.toUpper()).arg(number),
                   i % 17 == 16 ? 0 : 1, countryIndex < 5 ? 1 : 0, vip ? 1 : 0, (i * 37) % 400, (i * 13) % 90,
                   vip ? 2 : 1, now, now});
    }
}

// Options are numbered across groups: basic gets 1 to 3, premium 4 to 6 and vip 7 to 9.
// seedAccount() relies on 6 being premium for twelve months, so new groups or durations shift ids
// it has written out.
void DemoSeeder::seedPlans()
{
    struct Group {
        const char* family;
        bool vip;
        int type;
        int connects;
        double monthly;
        const char* name;
        const char* nameRu;
        const char* en;
        const char* ru;
    };
    constexpr Group groups[] = {
        {"basic", false, 1, 1, 3.99, "Basic", "Базовый", "Basic", "Базовый"},
        {"premium", false, 2, 5, 6.99, "Premium", "Премиум", "Premium", "Премиум"},
        {"vip", true, 4, 5, 14.99, "VIP", "VIP", "VIP: own server", "VIP: свой сервер"},
    };
    constexpr int durations[] = {1, 6, 12};
    // Paired with durations by index: 1 month has no discount, 6 months 15 percent and 12 months
    // 30 percent.
    constexpr int discounts[] = {0, 15, 30};
    int optionId = 1;
    for (int g = 0; g < 3; ++g) {
        const Group& group = groups[g];
        const QJsonArray features{QStringLiteral("Devices: %1").arg(group.connects), QStringLiteral("No logs")};
        const QJsonArray featuresRu{QStringLiteral("Устройств: %1").arg(group.connects), QStringLiteral("Без логов")};
        // Language id 1 is English and 2 is Russian, as in seedContent(). The same texts are
        // stored with the group and repeated in each of its three options.
        const QJsonArray translations{
            translation(1, QLatin1String(group.name), QLatin1String(group.en), QStringLiteral("All locations"), features),
            translation(2, QString::fromUtf8(group.nameRu), QString::fromUtf8(group.ru), QStringLiteral("Все локации"),
                        featuresRu)};
        // optionId still points at the group's first option here, so + 2 names its twelve-month
        // one as primary: 3, 6 and 9.
        m_db.exec(QStringLiteral("INSERT INTO plan_groups (id, family, currency, is_vip, bandwidth_limit, "
                                 "number_of_vpn_connects, primary_option_id, translations) VALUES (?, ?, 'EUR', ?, 0, ?, ?, ?)"),
                  {g + 1, QLatin1String(group.family), group.vip ? 1 : 0, group.connects, optionId + 2, json(translations)});
        for (int d = 0; d < 3; ++d) {
            const double full = group.monthly * durations[d];
            // Multiplying by the remaining percent gives cents, which are rounded before dividing
            // back. Premium for 12 months: 6.99 * 12 = 83.88, times 70 is 5871.6, rounded to 5872,
            // so 58.72.
            const double total = std::round(full * (100 - discounts[d])) / 100.0;
            // price is the monthly share of the discounted total, rounded to cents: 58.72 / 12
            // gives 4.89. fake_price holds the undiscounted 83.88. The twelve-month option is the
            // one marked as best value.
            m_db.exec(QStringLiteral("INSERT INTO plan_options (id, group_id, active, discount_percent, duration, "
                                     "fake_price, is_best_value, \"key\", price, price_of_connect, slug, total_price, type, "
                                     "translations) VALUES (?, ?, 1, ?, ?, ?, ?, ?, ?, 0, ?, ?, ?, ?)"),
                      {optionId, g + 1, discounts[d], durations[d], full, d == 2 ? 1 : 0,
                       QStringLiteral("%1_%2m").arg(QLatin1String(group.family)).arg(durations[d]),
                       std::round(total / durations[d] * 100) / 100.0,
                       QStringLiteral("%1-%2").arg(QLatin1String(group.family)).arg(durations[d]), total, group.type,
                       json(translations)});
            ++optionId;
        }
    }
    // One retired option, so that clients can be seen to drop inactive ones.
    m_db.exec(QStringLiteral("INSERT INTO plan_options (id, group_id, active, discount_percent, duration, fake_price, "
                             "is_best_value, \"key\", price, price_of_connect, slug, total_price, type, translations) "
                             "VALUES (?, 1, 0, 0, 3, 11.97, 0, 'basic_3m', 3.99, 0, 'basic-3', 11.97, 1, '[]')"),
              {optionId});
    // A group whose options are all retired: clients drop the group as a whole.
    const QJsonArray legacyTexts{translation(1, {}, QStringLiteral("Legacy"), QStringLiteral("Old plans"), {}),
                                 translation(2, {}, QStringLiteral("Устаревший"), QStringLiteral("Старые тарифы"), {})};
    // optionId is still 10, so the primary option is 11, the first row the loop below inserts.
    m_db.exec(QStringLiteral("INSERT INTO plan_groups (id, family, currency, is_vip, bandwidth_limit, "
                             "number_of_vpn_connects, primary_option_id, translations) VALUES (4, 'legacy', 'EUR', 0, 0, 1, ?, ?)"),
              {optionId + 1, json(legacyTexts)});
    for (int months : {1, 12}) {
        // Incremented before the insert, unlike in the loop above, because id 10 is already taken;
        // the two rows become 11 and 12.
        ++optionId;
        m_db.exec(QStringLiteral("INSERT INTO plan_options (id, group_id, active, discount_percent, duration, fake_price, "
                                 "is_best_value, \"key\", price, price_of_connect, slug, total_price, type, translations) "
                                 "VALUES (?, 4, 0, 0, ?, ?, 0, ?, 2.99, 0, ?, ?, 1, '[]')"),
                  {optionId, months, 2.99 * months, QStringLiteral("legacy_%1m").arg(months),
                   QStringLiteral("legacy-%1").arg(months), 2.99 * months});
    }
    // Two usable codes and one inactive one, so that a refusal can be tried as well.
    m_db.exec(QStringLiteral("INSERT INTO promocodes (code, discount, active) VALUES "
                             "('WELCOME10', 10, 1), ('HALF50', 50, 1), ('OLD5', 5, 0)"));
}

void DemoSeeder::seedContent()
{
    const QString now = ServiceTime::nowText();
    for (int i = 1; i <= 8; ++i) {
        // Priority falls as the id rises, from 99 for the first question to 92 for the eighth.
        m_db.exec(QStringLiteral("INSERT INTO faq (id, priority, question_en, question_ru, question_uk, answer_en, "
                                 "answer_ru, answer_uk, created, updated) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                  {i, 100 - i, QStringLiteral("Question %1?").arg(i), QStringLiteral("Вопрос %1?").arg(i),
                   QStringLiteral("Питання %1?").arg(i), QStringLiteral("Answer %1.").arg(i),
                   QStringLiteral("Ответ %1.").arg(i), QStringLiteral("Відповідь %1.").arg(i), now, now});
    }
    // Language ids 1 and 2 match those of the plan texts. The title doubles as the description and
    // as the heading in the HTML body.
    const auto page = [&](int id, const QString& slug, const QString& en, const QString& ru) {
        const QJsonArray translations{
            QJsonObject{{QStringLiteral("language_id"), 1}, {QStringLiteral("title"), en},
                        {QStringLiteral("desc"), en}, {QStringLiteral("text"), QStringLiteral("<h1>%1</h1><p>Demo text.</p>").arg(en)}},
            QJsonObject{{QStringLiteral("language_id"), 2}, {QStringLiteral("title"), ru},
                        {QStringLiteral("desc"), ru}, {QStringLiteral("text"), QStringLiteral("<h1>%1</h1><p>Демо.</p>").arg(ru)}}};
        m_db.exec(QStringLiteral("INSERT INTO pages (id, slug, date, translations) VALUES (?, ?, ?, ?)"),
                  {id, slug, now, json(translations)});
    };
    page(1, QStringLiteral("terms"), QStringLiteral("Terms of use"), QStringLiteral("Условия использования"));
    page(2, QStringLiteral("private-policy"), QStringLiteral("Privacy policy"), QStringLiteral("Политика конфиденциальности"));
}

// rich chooses the amount of data: three tickets and 40 connections, or one ticket and three. The
// texts start with "Demo" or "Other", so data shown under the wrong account is easy to spot.
void DemoSeeder::seedAccount(qint64 userId, bool rich)
{
    const QString now = ServiceTime::nowText();
    const QString prefix = rich ? QStringLiteral("Demo") : QStringLiteral("Other");
    // An active premium plan, paid by invoice.
    const qint64 invoice = m_db.insert(
        QStringLiteral("INSERT INTO invoices (user_id, uuid, kind, price, amount, currency, state, pay_method, paid_date, "
                       "plan_id, plan_type, expire_date_after, created, updated) "
                       "VALUES (?, ?, 'plan', 58.72, 58.72, 'EUR', 2, 'card', ?, 6, 2, ?, ?, ?)"),
        {userId, QUuid::createUuid().toString(QUuid::WithoutBraces), ServiceTime::daysFromNow(-30),
         ServiceTime::daysFromNow(335), now, now});
    // Needs the invoice's id, so the invoice is inserted first; the dates are the same as on the
    // invoice.
    m_db.exec(QStringLiteral("INSERT INTO user_plans (user_id, option_id, invoice_id, start_date, expire_date, state, "
                             "type, auto_renewal, created, updated) VALUES (?, 6, ?, ?, ?, 1, 2, 1, ?, ?)"),
              {userId, invoice, ServiceTime::daysFromNow(-30), ServiceTime::daysFromNow(335), now, now});
    const int tickets = rich ? 3 : 1;
    for (int t = 1; t <= tickets; ++t) {
        const QString when = ServiceTime::daysFromNow(-t);
        // Ticket t is dated t days back, so the first is the newest. The third, which just the
        // rich account has, gets state 2 in place of 1. Departments come out as 2, 3 and 4.
        const qint64 ticket = m_db.insert(
            QStringLiteral("INSERT INTO tickets (user_id, name, state, priority, department, change_state_date, "
                           "last_message_date, created, updated) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {userId, QStringLiteral("%1 ticket %2").arg(prefix).arg(t), t == 3 ? 2 : 1, t, 1 + t % 4, when, when, when,
             when});
        // Each ticket gets a question from the user and an answer with user_id 0 and admin_id 1.
        // The answer alone is unread, so each ticket has one unread message.
        m_db.exec(QStringLiteral("INSERT INTO messages (ticket_id, user_id, admin_id, text, unread, created, updated) "
                                 "VALUES (?, ?, 0, ?, 0, ?, ?), (?, 0, 1, ?, 1, ?, ?)"),
                  {ticket, userId, QStringLiteral("%1 question %2").arg(prefix).arg(t), when, when, ticket,
                   QStringLiteral("Support answer %1").arg(t), when, when});
    }
    m_db.exec(QStringLiteral("INSERT INTO coupons (user_id, code, active, usage_count, created, updated) VALUES (?, ?, 1, 0, ?, ?)"),
              {userId, (rich ? QStringLiteral("DEMOabcdef1234") : QStringLiteral("OTHERabcdef123")), now, now});
    m_db.exec(QStringLiteral("INSERT INTO favorites (user_id, server_id) VALUES (?, 1), (?, 2)"), {userId, userId});
    const int history = rich ? 40 : 3;
    for (int h = 0; h < history; ++h) {
        // Starts lie five hours apart, from 5 hours ago to 200 hours ago for 40 rows. The longest
        // connection lasts 600 + 39 * 30 = 1770 seconds, so none overlap.
        const QDateTime started = ServiceTime::now().addSecs(-3600LL * (h + 1) * 5);
        // The service's history reply names the protocol only in its message.
        m_db.exec(QStringLiteral("INSERT INTO connections (user_id, server_id, country_id, started_at, ended_at, "
                                 "duration_seconds, status, protocol, platform, user_ip, message) "
                                 "VALUES (?, ?, ?, ?, ?, ?, ?, 'vless', 'windows', '203.0.113.7', 'VLESS')"),
                  {userId, h % serverCount + 1, h % countryCount + 1, ServiceTime::text(started),
                   ServiceTime::text(started.addSecs(600 + h * 30)), 600 + h * 30,
                   h % 9 == 8 ? QStringLiteral("failed") : QStringLiteral("success")});
    }
    // A second device for the session list: active, last seen two days ago, and without a token,
    // since none is issued here.
    const QString earlier = ServiceTime::daysFromNow(-2);
    m_db.exec(QStringLiteral("INSERT INTO sessions (user_id, browser, platform, device_type, ip, active, created, "
                             "last_seen_at) VALUES (?, 'Firefox', 'Linux', 'desktop', '203.0.113.8', 1, ?, ?)"),
              {userId, earlier, earlier});
}

}  // namespace tavix::standin
