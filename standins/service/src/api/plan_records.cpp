/*
 * Reads catalogue options and users' plans from the database, shapes them into the JSON that
 * clients get, and writes new plan rows. An option row is the common ground: option() fetches it
 * with its group's columns, and both userPlanJson() and grant() build on that lookup, while
 * groupJson() reads plain option rows and passes them through optionJson(). Activity is decided in
 * activePlans() alone, and mainPlan() picks from its result, relying on its order. A row written
 * by grant() meets the state condition of activePlans() at once, so it counts from the next read
 * until it expires.
 */
#include "standins/service/src/api/plan_records.h"

#include "standins/service/src/core/service_time.h"

#include <QJsonDocument>

namespace tavix::standin {

namespace {

// Text that is null, broken or not a JSON array gives an empty array, so callers can put the
// result into an answer or test isEmpty() without an error path.
QJsonArray jsonArray(const QVariant& text)
{
    return QJsonDocument::fromJson(text.toByteArray()).array();
}

// The translations with those of the asked language first, the others after in their order, as
// the service answers: clients read the first one.
QJsonArray languageFirst(const QJsonArray& translations, qint64 languageId)
{
    // Two buckets keep the stored order inside each part. With stored languages 1, 2, 3 and 2
    // asked for, first holds 2 and rest holds 1, 3, giving 2, 1, 3. When no translation matches,
    // first starts empty and the result equals the input.
    QJsonArray first;
    QJsonArray rest;
    for (const QJsonValue& translation : translations) {
        (translation.toObject().value(QStringLiteral("language_id")).toInteger() == languageId ? first : rest)
            .push_back(translation);
    }
    for (const QJsonValue& translation : rest) {
        first.push_back(translation);
    }
    return first;
}

}  // namespace

// Only a reference is kept, so the database must outlive this object.
PlanRecords::PlanRecords(Database& db) : m_db(db) {}

// The inner join means that an option whose group row is missing comes back as none, just like an
// unknown id. The three group columns are what sets this row apart from a plain plan_options row:
// userPlanJson() needs currency and number_of_vpn_connects from it.
std::optional<QVariantMap> PlanRecords::option(qint64 optionId)
{
    return m_db.row(QStringLiteral("SELECT o.*, g.currency, g.is_vip, g.number_of_vpn_connects FROM plan_options o "
                                   "JOIN plan_groups g ON g.id = o.group_id WHERE o.id = ?"),
                    {optionId});
}

// Reads plan_options columns only, so it accepts the joined row of option() as well as the plain
// rows that groupJson() selects. A column absent from the row turns into 0, false or an empty text
// instead of failing, so a misspelt name would go unnoticed. Translations stay in stored order
// here.
QJsonObject PlanRecords::optionJson(const QVariantMap& option) const
{
    return {{QStringLiteral("active"), option.value(QStringLiteral("active")).toInt() != 0},
            {QStringLiteral("discount_percent"), option.value(QStringLiteral("discount_percent")).toInt()},
            {QStringLiteral("duration"), option.value(QStringLiteral("duration")).toInt()},
            {QStringLiteral("fake_price"), option.value(QStringLiteral("fake_price")).toDouble()},
            {QStringLiteral("id"), option.value(QStringLiteral("id")).toLongLong()},
            {QStringLiteral("is_best_value"), option.value(QStringLiteral("is_best_value")).toInt() != 0},
            {QStringLiteral("key"), option.value(QStringLiteral("key")).toString()},
            {QStringLiteral("price"), option.value(QStringLiteral("price")).toDouble()},
            {QStringLiteral("price_of_connect"), option.value(QStringLiteral("price_of_connect")).toDouble()},
            {QStringLiteral("slug"), option.value(QStringLiteral("slug")).toString()},
            {QStringLiteral("total_price"), option.value(QStringLiteral("total_price")).toDouble()},
            {QStringLiteral("translations"), jsonArray(option.value(QStringLiteral("translations")))},
            {QStringLiteral("type"), option.value(QStringLiteral("type")).toInt()}};
}

QJsonObject PlanRecords::groupJson(const QJsonObject& group, qint64 languageId)
{
    // The changes go into a copy. The option query below reads "_id" from the untouched input, so
    // taking it out of the copy does not disturb the lookup.
    QJsonObject result = group;
    QJsonArray options;
    for (const QVariantMap& option : m_db.rows(QStringLiteral("SELECT * FROM plan_options WHERE group_id = ? ORDER BY id"),
                                               {group.value(QStringLiteral("_id")).toInteger()})) {
        QJsonObject json = optionJson(option);
        // Inserting under an existing key replaces its value, so the stored order from
        // optionJson() gives way to the asked language first.
        json.insert(QStringLiteral("translations"), languageFirst(json.value(QStringLiteral("translations")).toArray(), languageId));
        options.push_back(json);
    }
    result.insert(QStringLiteral("translations"),
                  languageFirst(result.value(QStringLiteral("translations")).toArray(), languageId));
    // "_id" serves only to find the options and is not part of the answer. A group without options
    // still gets an "options" key, holding an empty array.
    result.remove(QStringLiteral("_id"));
    result.insert(QStringLiteral("options"), options);
    return result;
}

// The expiry test is strict: a plan whose expire_date equals the current time is no longer active.
// It compares the stored date with nowText(), so both must keep one textual form that sorts by
// time; grant() writes its dates through ServiceTime for the same column. Higher types come first,
// and equal types go by ascending id.
QList<QVariantMap> PlanRecords::activePlans(qint64 userId)
{
    return m_db.rows(QStringLiteral("SELECT * FROM user_plans WHERE user_id = ? AND state = 1 AND expire_date > ? "
                                    "ORDER BY type DESC, id"),
                     {userId, ServiceTime::nowText()});
}

// The first match wins, and since activePlans() sorts by type downwards, that is the highest type
// from 1 to 3. For a user holding types 5, 2 and 1, the 5 is passed over and the 2 is returned.
// Changing that sort order would change which plan counts as the main one.
std::optional<QVariantMap> PlanRecords::mainPlan(qint64 userId)
{
    // The main plan is free or Pro (types 1 to 3); a VIP plan (4 to 6) comes beside it.
    for (const QVariantMap& plan : activePlans(userId)) {
        const int type = plan.value(QStringLiteral("type")).toInt();
        if (type >= 1 && type <= 3) {
            return plan;
        }
    }
    return std::nullopt;
}

QJsonObject PlanRecords::userPlanJson(const QVariantMap& plan)
{
    // Stays empty when the option can no longer be found. The plan is still answered then, with an
    // empty "plan" object and number_of_vpn_connects at 0.
    QJsonObject details;
    if (const std::optional<QVariantMap> chosen = option(plan.value(QStringLiteral("option_id")).toLongLong())) {
        const QJsonArray translations = jsonArray(chosen->value(QStringLiteral("translations")));
        // The flat desc, extra_desc and features fields come from the first stored translation,
        // without regard to language. With no translations they are undefined values, which
        // QJsonObject leaves out, so those keys are then absent rather than null.
        const QJsonObject first = translations.isEmpty() ? QJsonObject() : translations.first().toObject();
        // Mixes two sources: ids, prices and duration belong to the catalogue option, while the
        // created, updated, start and expiry dates belong to the user's plan.
        details = {{QStringLiteral("_id"), chosen->value(QStringLiteral("id")).toLongLong()},
                   {QStringLiteral("id"), chosen->value(QStringLiteral("id")).toLongLong()},
                   {QStringLiteral("_created"), plan.value(QStringLiteral("created")).toString()},
                   {QStringLiteral("_updated"), plan.value(QStringLiteral("updated")).toString()},
                   {QStringLiteral("active"), chosen->value(QStringLiteral("active")).toInt() != 0},
                   {QStringLiteral("currency"), chosen->value(QStringLiteral("currency")).toString()},
                   {QStringLiteral("desc"), first.value(QStringLiteral("desc"))},
                   {QStringLiteral("extra_desc"), first.value(QStringLiteral("extra_desc"))},
                   {QStringLiteral("features"), first.value(QStringLiteral("features"))},
                   {QStringLiteral("duration"), chosen->value(QStringLiteral("duration")).toInt()},
                   {QStringLiteral("fake_price"), chosen->value(QStringLiteral("fake_price")).toDouble()},
                   {QStringLiteral("price"), chosen->value(QStringLiteral("price")).toDouble()},
                   {QStringLiteral("total_price"), chosen->value(QStringLiteral("total_price")).toDouble()},
                   {QStringLiteral("price_of_connect"), chosen->value(QStringLiteral("price_of_connect")).toDouble()},
                   {QStringLiteral("type_"), chosen->value(QStringLiteral("type")).toInt()},
                   {QStringLiteral("type"), chosen->value(QStringLiteral("type")).toInt()},
                   {QStringLiteral("number_of_vpn_connects"),
                    chosen->value(QStringLiteral("number_of_vpn_connects")).toInt()},
                   {QStringLiteral("start_date"), plan.value(QStringLiteral("start_date")).toString()},
                   {QStringLiteral("expire_date"), plan.value(QStringLiteral("expire_date")).toString()},
                   {QStringLiteral("product_id"), chosen->value(QStringLiteral("key")).toString()},
                   {QStringLiteral("translations"), translations}};
    }
    // Here "_id" is the user plan's own id, unlike the option id inside "plan". The balance_id
    // repeats the user id, approved and locked are constants, and count_of_active_private_vpn is 1
    // for types 4 to 6 and 0 otherwise.
    return {{QStringLiteral("_id"), plan.value(QStringLiteral("id")).toLongLong()},
            {QStringLiteral("_created"), plan.value(QStringLiteral("created")).toString()},
            {QStringLiteral("_updated"), plan.value(QStringLiteral("updated")).toString()},
            {QStringLiteral("user_id"), plan.value(QStringLiteral("user_id")).toLongLong()},
            {QStringLiteral("invoice_id"), plan.value(QStringLiteral("invoice_id")).toLongLong()},
            {QStringLiteral("start_date"), plan.value(QStringLiteral("start_date")).toString()},
            {QStringLiteral("expire_date"), plan.value(QStringLiteral("expire_date")).toString()},
            {QStringLiteral("state"), plan.value(QStringLiteral("state")).toInt()},
            {QStringLiteral("type_"), plan.value(QStringLiteral("type")).toInt()},
            {QStringLiteral("approved"), true},
            {QStringLiteral("locked"), false},
            {QStringLiteral("auto_renewal"), plan.value(QStringLiteral("auto_renewal")).toInt() != 0},
            {QStringLiteral("balance_id"), plan.value(QStringLiteral("user_id")).toLongLong()},
            {QStringLiteral("number_of_vpn_connects"), details.value(QStringLiteral("number_of_vpn_connects")).toInt()},
            {QStringLiteral("count_of_active_private_vpn"),
             plan.value(QStringLiteral("type")).toInt() >= 4 && plan.value(QStringLiteral("type")).toInt() <= 6 ? 1 : 0},
            {QStringLiteral("plan"), details}};
}

// Returns the id of the new user_plans row, or 0 when the option does not exist, in which case
// nothing is written. The option's active flag is not consulted, so a caller that cares about it
// has to check first.
qint64 PlanRecords::grant(qint64 userId, qint64 optionId, qint64 invoiceId, qint64 countryId)
{
    const std::optional<QVariantMap> chosen = option(optionId);
    if (!chosen) {
        return 0;
    }
    const int type = chosen->value(QStringLiteral("type")).toInt();
    const int months = chosen->value(QStringLiteral("duration")).toInt();
    QDateTime start = ServiceTime::now();
    // MAX over no rows is NULL, which becomes an empty text and then an invalid date, so a first
    // plan of this type counts from now. The same holds when the latest expiry already lies in the
    // past.
    const QString latest = m_db.scalar(QStringLiteral("SELECT MAX(expire_date) FROM user_plans WHERE user_id = ? AND "
                                                      "type = ? AND state = 1"),
                                       {userId, type})
                               .toString();
    const QDateTime running = QDateTime::fromString(latest, Qt::ISODate);
    if (running.isValid() && running > start) {
        start = running;
    }
    // Example: today is 10 March, the running plan of this type ends on 1 April and the option
    // lasts 3 months, so the new expiry is 1 July. A duration of 0 or less stands for a plan
    // without a practical end and gets 100 years.
    const QDateTime expire = months > 0 ? start.addMonths(months) : start.addYears(100);
    const QString now = ServiceTime::nowText();
    // The start_date is the moment of granting even when the expiry was counted from the end of a
    // running plan. State 1 is what activePlans() and the MAX query above look for.
    return m_db.insert(QStringLiteral("INSERT INTO user_plans (user_id, option_id, invoice_id, start_date, expire_date, "
                                      "state, type, auto_renewal, country_id, created, updated) "
                                      "VALUES (?, ?, ?, ?, ?, 1, ?, 0, ?, ?, ?)"),
                       {userId, optionId, invoiceId, now, ServiceTime::text(expire), type, countryId, now, now});
}

}  // namespace tavix::standin
