/*
 * Answers billing requests: it reads balances, invoices and plans, opens invoices and settles
 * them. fundBalance and initiate run inside idempotent, check the body, store an invoice in state
 * 1 and reply with a /pay/ link that ends in its uuid. Opening that link, or posting to
 * /control/invoices, leads to settle, which moves the invoice to state 2 (paid) or 3 (closed) and,
 * when paid, credits the balance or grants the plan. useCredit has no such wait: it charges the
 * balance, writes an invoice already in state 2 and grants the plan at once. State passes between
 * these requests through database rows.
 */
#include "standins/service/src/api/billing_endpoints.h"

#include "standins/service/src/core/api_error.h"
#include "standins/service/src/core/body_fields.h"
#include "standins/service/src/core/list_query.h"
#include "standins/service/src/core/service_time.h"
#include "standins/service/src/security/token_store.h"

#include <QJsonDocument>
#include <QUuid>
#include <cmath>

namespace tavix::standin {

namespace {

// Inclusive lower limit for a top-up: 4.99 is refused and 5 is accepted. paymentOptions and
// fundBalance share it, so an amount that passes when methods are listed is not too small when the
// payment starts.
constexpr double minimumTopUp = 5.0;

// Takes the discount as a whole percentage and rounds to cents. Multiplying by (100 - discount)
// already gives cents, so one rounding and one division are enough: 9.99 with 15 gives 849.15,
// rounded to 849, then 8.49. A discount of 0 only rounds the price to cents.
double discounted(double price, int discount)
{
    return std::round(price * (100 - discount)) / 100.0;
}

// Puts the text into the page without escaping it, so it must already be valid HTML. payPage
// passes fixed sentences; a value taken from a request would need escaping first.
ApiReply htmlPage(const QString& text, int status = 200)
{
    return ApiReply::text(
        QStringLiteral("<!doctype html><html><head><meta charset=\"utf-8\"><title>TavixVPN payment</title></head>"
                       "<body><p>%1</p></body></html>")
            .arg(text)
            .toUtf8(),
        "text/html; charset=utf-8", status);
}

// Builds one entry of the paymentOptions reply. The icon becomes an absolute URL on the origin the
// request came in on, and the icon handler serves the /static/ path behind it.
QJsonObject paymentSystem(const QString& origin, const QString& name, const QString& iconName, bool web,
                          const QJsonArray& options)
{
    return {{QStringLiteral("icon"), origin + QStringLiteral("/static/") + iconName},
            {QStringLiteral("is_web_payment"), web},
            {QStringLiteral("name"), name},
            {QStringLiteral("options"), options}};
}

// An option's icon is named after the option; only "card.svg" and "crypto.svg" exist, so the
// others answer 404 and the client shows its fallback.
QJsonObject paymentOption(const QString& origin, const QString& name, const QString& currency, const QString& en,
                          const QString& ru, const QJsonArray& networks, const QString& iconName = QStringLiteral("card.svg"))
{
    return {{QStringLiteral("currency"), currency},     {QStringLiteral("description_en"), en},
            {QStringLiteral("description_ru"), ru},     {QStringLiteral("icon"), origin + QStringLiteral("/static/") + iconName},
            {QStringLiteral("name"), name},             {QStringLiteral("networks"), networks}};
}

}  // namespace

BillingEndpoints::BillingEndpoints(ServiceContext& context) : m_context(context), m_plans(context.db) {}

void BillingEndpoints::registerRoutes(RouteTable& routes)
{
    // The table is given this object along with a member function for each route, so the object
    // must stay alive while the table can still dispatch to it. The two {key} paths are matched
    // here, but payPage and icon read the last path segment themselves.
    routes.add(QStringLiteral("GET"), QStringLiteral("/api/balance/own"), this, &BillingEndpoints::balance);
    routes.add(QStringLiteral("GET"), QStringLiteral("/api/billing"), this, &BillingEndpoints::invoices);
    routes.add(QStringLiteral("GET"), QStringLiteral("/api/subscriptions/grouped"), this, &BillingEndpoints::groupedPlans);
    routes.add(QStringLiteral("GET"), QStringLiteral("/api/billing/options"), this, &BillingEndpoints::paymentOptions);
    routes.add(QStringLiteral("POST"), QStringLiteral("/api/promocodes/verify"), this, &BillingEndpoints::verifyCoupon);
    routes.add(QStringLiteral("POST"), QStringLiteral("/api/payment/fund_balance"), this, &BillingEndpoints::fundBalance);
    routes.add(QStringLiteral("POST"), QStringLiteral("/api/billing/initiate"), this, &BillingEndpoints::initiate);
    routes.add(QStringLiteral("POST"), QStringLiteral("/api/billing/use_credit"), this, &BillingEndpoints::useCredit);
    routes.add(QStringLiteral("GET"), QStringLiteral("/pay/{key}"), this, &BillingEndpoints::payPage);
    routes.add(QStringLiteral("GET"), QStringLiteral("/static/{key}"), this, &BillingEndpoints::icon);
    // Loopback only, as every /control path: settles an invoice as its payment page would, or closes it.
    routes.add(QStringLiteral("POST"), QStringLiteral("/control/invoices"), this, &BillingEndpoints::settleControl);
}

// Combines the stored user row with counts taken from invoices. Nothing is ever put on hold here,
// so both hold fields are constant zeros and each available amount equals its full amount. The
// user row is read without a check, which relies on authenticate giving the id of an existing
// user.
ApiReply BillingEndpoints::balance(const ApiRequest& request)
{
    const AuthContext auth = m_context.tokens.authenticate(request);
    const QVariantMap user = *m_context.db.row(QStringLiteral("SELECT * FROM users WHERE id = ?"), {auth.userId});
    // Only paid top-ups count as fundings, hence state 2: an open or closed one never reached the
    // balance.
    const qint64 fundings = m_context.db
                                .scalar(QStringLiteral("SELECT COUNT(*) FROM invoices WHERE user_id = ? AND "
                                                       "kind = 'fund' AND state = 2"),
                                        {auth.userId})
                                .toLongLong();
    // No state filter is needed here, because useCredit creates its invoices already in state 2
    // and settle changes only invoices in state 1.
    const qint64 writeOffs = m_context.db
                                 .scalar(QStringLiteral("SELECT COUNT(*) FROM invoices WHERE user_id = ? AND "
                                                        "kind = 'credit'"),
                                         {auth.userId})
                                 .toLongLong();
    const double amount = user.value(QStringLiteral("balance")).toDouble();
    const double ref = user.value(QStringLiteral("ref_amount")).toDouble();
    return ApiReply::json(QJsonObject{{QStringLiteral("_id"), auth.userId},
                                      {QStringLiteral("_created"), user.value(QStringLiteral("created")).toString()},
                                      {QStringLiteral("_updated"), user.value(QStringLiteral("updated")).toString()},
                                      {QStringLiteral("amount"), amount},
                                      {QStringLiteral("amount_hold"), 0.0},
                                      {QStringLiteral("amount_available"), amount},
                                      {QStringLiteral("currency"), user.value(QStringLiteral("currency")).toString()},
                                      {QStringLiteral("number_of_funding"), fundings},
                                      {QStringLiteral("number_of_writeoffs"), writeOffs},
                                      {QStringLiteral("number_of_withdrawals"), 0},
                                      {QStringLiteral("user_id"), auth.userId},
                                      {QStringLiteral("own"), true},
                                      {QStringLiteral("ref_amount"), ref},
                                      {QStringLiteral("ref_amount_available"), ref},
                                      {QStringLiteral("ref_amount_hold"), 0.0}});
}

// Describes the caller's invoice list to ListQuery, which reads the request and runs the query.
// Columns are renamed in the SELECT to the names clients see, and decorate then fills in the parts
// of an invoice that depend on its state or on the request's origin.
ApiReply BillingEndpoints::invoices(const ApiRequest& request)
{
    const AuthContext auth = m_context.tokens.authenticate(request);
    ListDefinition definition;
    definition.select = QStringLiteral(
        "SELECT id AS _id, created AS _created, updated AS _updated, price, currency, state, 0 AS pay_method, "
        "pay_method AS pay_method_str, paid_date, uuid AS external_id, coupon_code AS promocode, coupon_code, "
        "discount, plan_id, plan_type, user_id, user_id AS balance_id, '' AS ip_of_create, '' AS ip_of_confirm, "
        "close_date, expire_date_after, '' AS file_name, '' AS pay_link, uuid FROM invoices");
    // Restricts the list to the signed-in user. The id is bound as a parameter and comes from the
    // authentication result, not from the query string, so a client cannot ask for another user's
    // invoices through it.
    definition.scope = QStringLiteral("user_id = ?");
    definition.scopeParams = {auth.userId};
    // Maps the names clients use to real columns with their types. The aliases differ from the
    // columns for _id and _created, so a new entry needs both names.
    definition.fields = {{QStringLiteral("_id"), {QStringLiteral("id"), ListField::Type::integer}},
                   {QStringLiteral("_created"), {QStringLiteral("created"), ListField::Type::text}},
                   {QStringLiteral("state"), {QStringLiteral("state"), ListField::Type::integer}},
                   {QStringLiteral("uuid"), {QStringLiteral("uuid"), ListField::Type::text}},
                   {QStringLiteral("paid_date"), {QStringLiteral("paid_date"), ListField::Type::text}},
                   {QStringLiteral("price"), {QStringLiteral("price"), ListField::Type::real}},
                   {QStringLiteral("plan_type"), {QStringLiteral("plan_type"), ListField::Type::integer}}};
    definition.defaultOrder = QStringLiteral("created DESC");
    // Invoices created at the same moment would otherwise have no fixed order between them, and a
    // paged list could repeat or miss one. The id settles such ties, newest first.
    definition.tieBreak = QStringLiteral("id DESC");
    const QString origin = request.origin;
    // The lambda holds its own copy of the origin, so it does not depend on the request staying
    // alive.
    definition.decorate = [origin](QJsonObject invoice) {
        // take removes the flat column from the reply; the date comes back nested in add_data only
        // when there is one. A paid top-up stores an empty text here, so it gets no add_data.
        const QString after = invoice.take(QStringLiteral("expire_date_after")).toString();
        if (!after.isEmpty()) {
            invoice.insert(QStringLiteral("add_data"), QJsonObject{{QStringLiteral("expire_date_after"), after}});
        }
        // The SELECT leaves pay_link empty, and only an open invoice (state 1) gets a real link,
        // since settle would refuse a paid or closed one.
        if (invoice.value(QStringLiteral("state")).toInt() == 1) {
            invoice.insert(QStringLiteral("pay_link"),
                           origin + QStringLiteral("/pay/") + invoice.value(QStringLiteral("uuid")).toString());
        }
        return invoice;
    };
    return ApiReply::json(ListQuery(request, definition).envelope(m_context.db));
}

// Plans can be listed without signing in, so the result of optionalAuth is not used. Each row of
// plan_groups becomes one group, which m_plans.groupJson completes in the chosen language.
ApiReply BillingEndpoints::groupedPlans(const ApiRequest& request)
{
    m_context.tokens.optionalAuth(request);
    ListDefinition definition;
    definition.select = QStringLiteral("SELECT id AS _id, family, currency, is_vip, bandwidth_limit, number_of_vpn_connects, "
                                 "primary_option_id, translations FROM plan_groups");
    definition.fields = {{QStringLiteral("is_vip"), {QStringLiteral("is_vip"), ListField::Type::flag}},
                   {QStringLiteral("family"), {QStringLiteral("family"), ListField::Type::text}}};
    definition.defaultOrder = QStringLiteral("id");
    definition.tieBreak = QStringLiteral("id");
    definition.defaultMaxResults = 100;
    definition.row.flags = {QStringLiteral("is_vip")};
    definition.row.jsonTexts = {QStringLiteral("translations")};
    // Looks only at the first two letters of the header, in any letter case: "ru-RU,ru;q=0.9"
    // gives 2, while "en-US" or an empty header gives 1. A later preference is not considered, so
    // "en,ru" also gives 1.
    const qint64 languageId = request.header("Accept-Language").left(2).toLower() == "ru" ? 2 : 1;
    definition.decorate = [this, languageId](QJsonObject group) { return m_plans.groupJson(group, languageId); };
    return ApiReply::json(ListQuery(request, definition).dataEnvelope(m_context.db));
}

// Checks the optional amount and plan_id, then returns a fixed list of payment systems. Neither
// value changes the list; they serve to report a bad amount or an unavailable plan before the
// client starts a payment.
ApiReply BillingEndpoints::paymentOptions(const ApiRequest& request)
{
    m_context.tokens.authenticate(request);
    if (request.hasQuery(QStringLiteral("amount"))) {
        bool ok = false;
        const double amount = request.queryValue(QStringLiteral("amount")).toDouble(&ok);
        if (!ok || !std::isfinite(amount) || amount < minimumTopUp) {
            throw ApiError::badRequest(QStringLiteral("error.billing.amount"));
        }
    }
    if (request.hasQuery(QStringLiteral("plan_id"))) {
        bool ok = false;
        const qint64 planId = request.queryValue(QStringLiteral("plan_id")).toLongLong(&ok);
        if (!ok) {
            throw ApiError::badRequest(QStringLiteral("error.query.plan_id"));
        }
        // Called only for its 404 on a missing or inactive plan; the returned row is dropped.
        activeOption(planId);
    }
    const QString origin = request.origin;
    // Only the exact text "false" turns the filter off. A missing parameter, "0" or "False" all
    // leave the list limited to web payments.
    const bool webOnly = request.queryValue(QStringLiteral("is_web_payment")) != QLatin1String("false");
    QJsonArray systems{
        paymentSystem(origin, QStringLiteral("card"), QStringLiteral("card.svg"), true,
                      QJsonArray{paymentOption(origin, QStringLiteral("card"), QStringLiteral("EUR"),
                                               QStringLiteral("Bank card"), QStringLiteral("Банковская карта"), {})}),
        paymentSystem(origin, QStringLiteral("cryptomus"), QStringLiteral("crypto.svg"), true,
                      QJsonArray{paymentOption(origin, QStringLiteral("usdt"), QStringLiteral("USDT"),
                                               QStringLiteral("Tether"), QStringLiteral("Tether"),
                                               QJsonArray{QJsonObject{{QStringLiteral("name"), QStringLiteral("TRON")},
                                                                      {QStringLiteral("network"), QStringLiteral("tron")}}},
                                               QStringLiteral("crypto.svg")),
                                 paymentOption(origin, QStringLiteral("btc"), QStringLiteral("BTC"),
                                               QStringLiteral("Bitcoin"), QStringLiteral("Биткоин"), {},
                                               QStringLiteral("btc.svg"))})};
    // The store system is the only entry that is not a web payment, and it carries no options. It
    // is added last, so the order of the others stays the same with or without it.
    if (!webOnly) {
        systems.push_back(paymentSystem(origin, QStringLiteral("store"), QStringLiteral("card.svg"), false, {}));
    }
    return ApiReply::json(systems);
}

// Used when an invoice is about to be created, so a bad code stops the payment instead of silently
// charging the full price. An unknown code and an inactive one give the same error; verifyCoupon
// is the place that tells them apart. An empty code means no coupon and needs no query.
int BillingEndpoints::couponDiscount(const QString& code)
{
    if (code.isEmpty()) {
        return 0;
    }
    const std::optional<QVariantMap> row =
        m_context.db.row(QStringLiteral("SELECT discount FROM promocodes WHERE code = ? AND active = 1"), {code});
    if (!row) {
        throw ApiError::badRequest(QStringLiteral("error.coupon.invalid"));
    }
    return row->value(QStringLiteral("discount")).toInt();
}

// Answers normally even for an unusable code and puts the cause in the reply, unlike
// couponDiscount, which throws. The lookup does not filter on active, so a row that exists but is
// inactive gives "expired" and no row gives "not_found". The discount is reported as 0 in both
// cases.
ApiReply BillingEndpoints::verifyCoupon(const ApiRequest& request)
{
    m_context.tokens.authenticate(request);
    const QString code = request.jsonBody().text(QStringLiteral("coupon")).trimmed();
    const std::optional<QVariantMap> row =
        m_context.db.row(QStringLiteral("SELECT discount, active FROM promocodes WHERE code = ?"), {code});
    const bool usable = row && row->value(QStringLiteral("active")).toInt() == 1;
    return ApiReply::json(QJsonObject{
        {QStringLiteral("can_apply"), usable},
        {QStringLiteral("discount"), usable ? row->value(QStringLiteral("discount")).toInt() : 0},
        {QStringLiteral("reason"), usable ? QString() : row ? QStringLiteral("expired") : QStringLiteral("not_found")}});
}

// Returns the plan option only if it can still be bought; a missing option and an inactive one
// give the same 404. Buying handlers call this before they write anything. settle does not repeat
// the check when an invoice is paid later.
QVariantMap BillingEndpoints::activeOption(qint64 optionId)
{
    const std::optional<QVariantMap> option = m_plans.option(optionId);
    if (!option || option->value(QStringLiteral("active")).toInt() == 0) {
        throw ApiError(404, QStringLiteral("error.plan.not_found"));
    }
    return *option;
}

// Reads the country chosen for the plan from add_data. Zero stands for no country and passes
// without a query; any other id must exist in countries, or the request ends with a 400. The
// result is stored on the invoice, so settle can pass it to grant later.
qint64 BillingEndpoints::vipCountry(const JsonReader& body)
{
    const qint64 countryId = body.child(QStringLiteral("add_data")).integer(QStringLiteral("country_id"));
    if (countryId != 0
        && !m_context.db.scalar(QStringLiteral("SELECT id FROM countries WHERE id = ?"), {countryId}).isValid()) {
        throw ApiError::badRequest(QStringLiteral("error.country.not_found"));
    }
    return countryId;
}

// Stores one invoice and returns its row id. price is what the user pays and amount is the value
// before the discount: a top-up of 20 with 10 percent off has price 18 and amount 20. settle
// credits amount but bases the inviter's share on price, so the two must not be swapped. state is
// 1 for an invoice that waits for payment and 2 for one already paid.
qint64 BillingEndpoints::createInvoice(qint64 userId, const QString& kind, double price, double amount,
                                       const QString& payMethod, qint64 planId, qint64 planType, const QString& coupon,
                                       int discount, qint64 countryId, int state)
{
    const QString now = ServiceTime::nowText();
    // Qt binds a null QString as SQL NULL, so a null coupon is replaced by an empty text, and an
    // unpaid invoice gets an empty paid_date instead of NULL. The uuid is written without braces
    // because it becomes a path segment of the payment link.
    return m_context.db.insert(
        QStringLiteral("INSERT INTO invoices (user_id, uuid, kind, price, amount, currency, state, pay_method, "
                       "paid_date, plan_id, plan_type, coupon_code, discount, country_id, created, updated) "
                       "VALUES (?, ?, ?, ?, ?, 'EUR', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        {userId, QUuid::createUuid().toString(QUuid::WithoutBraces), kind, price, amount, state, payMethod,
         state == 2 ? now : QStringLiteral(""), planId, planType, coupon.isNull() ? QStringLiteral("") : coupon, discount,
         countryId, now, now});
}

// Gives the same link as action and payment_url, and the same uuid as invoice_uuid and
// external_id. The status is always "pending", so this reply fits only an invoice just created in
// state 1.
ApiReply BillingEndpoints::paymentReply(const ApiRequest& request, qint64 invoiceId, const QString& uuid)
{
    const QString link = request.origin + QStringLiteral("/pay/") + uuid;
    return ApiReply::json(QJsonObject{{QStringLiteral("action"), link},
                                      {QStringLiteral("invoice_id"), invoiceId},
                                      {QStringLiteral("invoice_uuid"), uuid},
                                      {QStringLiteral("external_id"), uuid},
                                      {QStringLiteral("payment_url"), link},
                                      {QStringLiteral("status"), QStringLiteral("pending")}});
}

// Looks up the key, runs work and stores its reply in one transaction. If work throws, the insert
// is never reached, so errors are not remembered and the client may try again with the same key.
// Keys belong to a user, so two users can use the same text. On a repeat, work is not called at
// all: the first answer comes back even if the coupon or plan has been switched off since.
ApiReply BillingEndpoints::idempotent(const ApiRequest& request, const AuthContext& auth, const QString& operation,
                                      const std::function<ApiReply()>& work)
{
    const QString key = QString::fromLatin1(request.header("Idempotency-Key")).trimmed();
    if (key.isEmpty() || key.size() > 100) {
        throw ApiError::badRequest(QStringLiteral("error.idempotency_key"));
    }
    // Serialising the parsed body makes the comparison ignore spacing and member order, since
    // QJsonObject keeps its keys sorted: {"b":1, "a":2} and {"a":2,"b":1} both become
    // {"a":2,"b":1}. A changed value still counts as another body.
    const QString canonical =
        QString::fromUtf8(QJsonDocument(request.jsonBody().object()).toJson(QJsonDocument::Compact));
    return m_context.db.transaction([&] {
        const std::optional<QVariantMap> earlier = m_context.db.row(
            QStringLiteral("SELECT operation, request, status, reply FROM idempotency WHERE user_id = ? AND key = ?"),
            {auth.userId, key});
        if (earlier) {
            // The operation is compared too, so a key used for a top-up cannot be reused to start
            // a plan purchase; that gives 422 even when the bodies match.
            if (earlier->value(QStringLiteral("operation")).toString() != operation
                || earlier->value(QStringLiteral("request")).toString() != canonical) {
                throw ApiError(422, QStringLiteral("error.idempotency.mismatch"));
            }
            // Only the status and body were stored, and the content type is set again here. A work
            // function must therefore return JSON and cannot count on extra headers being
            // repeated.
            return ApiReply::text(earlier->value(QStringLiteral("reply")).toByteArray(), "application/json",
                                  earlier->value(QStringLiteral("status")).toInt());
        }
        const ApiReply reply = work();
        m_context.db.exec(QStringLiteral("INSERT INTO idempotency (user_id, key, operation, request, status, reply) "
                                         "VALUES (?, ?, ?, ?, ?, ?)"),
                          {auth.userId, key, operation, canonical, reply.status, QString::fromUtf8(reply.body)});
        return reply;
    });
}

// Opens a top-up invoice; the balance does not change until settle marks it paid. With amount 50
// and a 20 percent coupon the user pays 40, yet 50 is credited on payment. The plan and country
// arguments are 0, as a top-up has neither.
ApiReply BillingEndpoints::fundBalance(const ApiRequest& request)
{
    const AuthContext auth = m_context.tokens.authenticate(request);
    return idempotent(request, auth, QStringLiteral("fund_balance"), [&] {
        const JsonReader body = request.jsonBody();
        const double amount = body.number(QStringLiteral("amount"));
        // Accepts 5 to 10000, both included. isfinite comes first because NaN would slip through
        // both comparisons.
        if (!std::isfinite(amount) || amount < minimumTopUp || amount > 10000) {
            throw ApiError::badRequest(QStringLiteral("error.billing.amount"));
        }
        const QString payMethod = requireText(body, QStringLiteral("pay_method"));
        const QString coupon = body.text(QStringLiteral("coupon_code")).trimmed();
        const int discount = couponDiscount(coupon);
        const qint64 invoiceId = createInvoice(auth.userId, QStringLiteral("fund"), discounted(amount, discount), amount,
                                               payMethod, 0, 0, coupon, discount, 0, 1);
        // createInvoice returns only the row id, so the uuid it generated is read back for the
        // link.
        return paymentReply(request, invoiceId,
                            m_context.db.scalar(QStringLiteral("SELECT uuid FROM invoices WHERE id = ?"), {invoiceId})
                                .toString());
    });
}

// Opens an invoice for a plan; the plan itself is granted by settle once the invoice is paid. The
// price comes from the stored option, never from the body, and is fixed on the invoice now, so a
// later price change does not affect an open invoice. Every check, including the coupon and the
// country, finishes before the insert.
ApiReply BillingEndpoints::initiate(const ApiRequest& request)
{
    const AuthContext auth = m_context.tokens.authenticate(request);
    return idempotent(request, auth, QStringLiteral("billing_initiate"), [&] {
        const JsonReader body = request.jsonBody();
        const QVariantMap option = activeOption(requireInteger(body, QStringLiteral("plan_id")));
        const qint64 planType = requireInteger(body, QStringLiteral("plan_type"));
        const QString payMethod = requireText(body, QStringLiteral("pay_method"));
        const QString coupon = body.text(QStringLiteral("coupon_code")).trimmed();
        const int discount = couponDiscount(coupon);
        const double total = option.value(QStringLiteral("total_price")).toDouble();
        const qint64 invoiceId =
            createInvoice(auth.userId, QStringLiteral("plan"), discounted(total, discount), total, payMethod,
                          option.value(QStringLiteral("id")).toLongLong(), planType, coupon, discount, vipCountry(body), 1);
        return paymentReply(request, invoiceId,
                            m_context.db.scalar(QStringLiteral("SELECT uuid FROM invoices WHERE id = ?"), {invoiceId})
                                .toString());
    });
}

// Buys a plan from the balance in one step, with no payment link. No coupon is read, so price and
// amount are equal. The inviter's share is added only in settle, so a purchase made here adds
// nothing to it.
ApiReply BillingEndpoints::useCredit(const ApiRequest& request)
{
    const AuthContext auth = m_context.tokens.authenticate(request);
    return idempotent(request, auth, QStringLiteral("use_credit"), [&] {
        const JsonReader body = request.jsonBody();
        const QVariantMap option = activeOption(requireInteger(body, QStringLiteral("plan_id")));
        const qint64 planType = requireInteger(body, QStringLiteral("plan_type"));
        // Checked before the charge, so an unknown country is refused while the balance is still
        // untouched.
        const qint64 countryId = vipCountry(body);
        const double price = option.value(QStringLiteral("total_price")).toDouble();
        // The balance test and the deduction are one statement, so no other request can spend the
        // money between them. With a balance of 20 and a price of 30 no row matches, the count is
        // 0 and nothing is taken. Splitting this into a SELECT and an UPDATE would open that gap.
        const int charged = m_context.db
                                .exec(QStringLiteral("UPDATE users SET balance = balance - ?, updated = ? "
                                                     "WHERE id = ? AND balance >= ?"),
                                      {price, ServiceTime::nowText(), auth.userId, price})
                                .numRowsAffected();
        if (charged == 0) {
            throw ApiError::badRequest(QStringLiteral("error.balance.insufficient"));
        }
        const qint64 optionId = option.value(QStringLiteral("id")).toLongLong();
        // The invoice comes before the grant because grant needs its id. It is written in state 2,
        // so settle will never process it a second time.
        const qint64 invoiceId = createInvoice(auth.userId, QStringLiteral("credit"), price, price,
                                               QStringLiteral("balance"), optionId, planType, {}, 0, countryId, 2);
        const qint64 planId = m_plans.grant(auth.userId, optionId, invoiceId, countryId);
        return ApiReply::json(QJsonObject{{QStringLiteral("_status"), QStringLiteral("OK")},
                                          {QStringLiteral("invoice_id"), invoiceId},
                                          {QStringLiteral("user_plan_id"), planId}});
    });
}

// Moves an invoice out of state 1 exactly once. The state check and all writes share a
// transaction, so a balance credit and the invoice's new state belong together. It returns a
// result instead of throwing because payPage answers with HTML while settleControl answers with
// API errors.
BillingEndpoints::Settlement BillingEndpoints::settle(const QString& uuid, bool paid)
{
    return m_context.db.transaction([&] {
        const std::optional<QVariantMap> invoice =
            m_context.db.row(QStringLiteral("SELECT * FROM invoices WHERE uuid = ?"), {uuid});
        if (!invoice) {
            return Settlement::unknown;
        }
        // Opening the payment link twice must not credit twice. Paid and closed invoices both end
        // here, so a closed one cannot be paid afterwards.
        if (invoice->value(QStringLiteral("state")).toInt() != 1) {
            return Settlement::alreadySettled;
        }
        const qint64 invoiceId = invoice->value(QStringLiteral("id")).toLongLong();
        const QString now = ServiceTime::nowText();
        // Closing only changes the invoice: no balance, plan or inviter is touched.
        if (!paid) {
            m_context.db.exec(QStringLiteral("UPDATE invoices SET state = 3, close_date = ?, updated = ? WHERE id = ?"),
                              {now, now, invoiceId});
            return Settlement::settled;
        }
        const qint64 userId = invoice->value(QStringLiteral("user_id")).toLongLong();
        // Stays empty for a top-up. A plan purchase replaces it with the expiry date read after
        // the grant, so the date already includes this purchase.
        QString expireAfter = QStringLiteral("");
        if (invoice->value(QStringLiteral("kind")).toString() == QLatin1String("fund")) {
            m_context.db.exec(QStringLiteral("UPDATE users SET balance = balance + ?, updated = ? WHERE id = ?"),
                              {invoice->value(QStringLiteral("amount")), now, userId});
        } else {
            const qint64 planId = m_plans.grant(userId, invoice->value(QStringLiteral("plan_id")).toLongLong(), invoiceId,
                                                invoice->value(QStringLiteral("country_id")).toLongLong());
            expireAfter = m_context.db.scalar(QStringLiteral("SELECT expire_date FROM user_plans WHERE id = ?"), {planId})
                              .toString();
        }
        // The inviter's share that follows is a tenth of price, not of amount: a top-up of 50
        // bought for 40 adds 4. A user without an inviter makes the subquery NULL, which matches
        // no row, so nothing is added.
        m_context.db.exec(QStringLiteral("UPDATE invoices SET state = 2, paid_date = ?, expire_date_after = ?, "
                                         "updated = ? WHERE id = ?"),
                          {now, expireAfter, now, invoiceId});
        // The inviter earns a tenth of what an invited user pays.
        m_context.db.exec(QStringLiteral("UPDATE users SET ref_amount = ref_amount + ? WHERE id = "
                                         "(SELECT inviter_id FROM users WHERE id = ?)"),
                          {invoice->value(QStringLiteral("price")).toDouble() / 10.0, userId});
        return Settlement::settled;
    });
}

// Takes the uuid from the last path segment and settles it as paid. Reloading the page is
// harmless, since the second visit gets the "already settled" text with status 200; only an
// unknown uuid gives 404.
ApiReply BillingEndpoints::payPage(const ApiRequest& request)
{
    switch (settle(request.path.section(QLatin1Char('/'), -1), true)) {
    case Settlement::unknown:
        return htmlPage(QStringLiteral("Unknown invoice."), 404);
    case Settlement::alreadySettled:
        return htmlPage(QStringLiteral("This invoice is already settled."));
    case Settlement::settled:
        break;
    }
    return htmlPage(QStringLiteral("Payment complete. You can return to TavixVPN."));
}

ApiReply BillingEndpoints::settleControl(const ApiRequest& request)
{
    const JsonReader body = request.jsonBody();
    const QString uuid = requireText(body, QStringLiteral("uuid"));
    const QString state = requireText(body, QStringLiteral("state"));
    // Checked before settle is called, because settle takes a bool and any word other than "paid"
    // would otherwise close the invoice.
    if (state != QLatin1String("paid") && state != QLatin1String("closed")) {
        throw ApiError::badRequest(QStringLiteral("error.invoice.state"));
    }
    switch (settle(uuid, state == QLatin1String("paid"))) {
    case Settlement::unknown:
        throw ApiError::notFound();
    case Settlement::alreadySettled:
        throw ApiError(409, QStringLiteral("error.invoice.settled"));
    case Settlement::settled:
        break;
    }
    return ApiReply::json(QJsonObject{{QStringLiteral("uuid"), uuid}, {QStringLiteral("state"), state}});
}

// Serves a few built-in SVG images by exact, case-sensitive name; any other name ends in the 404
// at the bottom. No file is read, so the path cannot reach the disk.
ApiReply BillingEndpoints::icon(const ApiRequest& request)
{
    const QString name = request.path.section(QLatin1Char('/'), -1);
    if (name == QLatin1String("card.svg")) {
        return ApiReply::text("<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 24 24\"><circle cx=\"12\" "
                              "cy=\"12\" r=\"10\" fill=\"#3b82f6\"/></svg>",
                              "image/svg+xml");
    }
    if (name == QLatin1String("crypto.svg")) {
        // Colours in a class rule, as some payment providers draw them.
        return ApiReply::text("<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 24 24\"><style>.coin{fill:#f59e0b;"
                              "stroke:#7c2d12}</style><circle class=\"coin\" cx=\"12\" cy=\"12\" r=\"10\"/></svg>",
                              "image/svg+xml");
    }
    if (name == QLatin1String("devices.svg")) {
        // A plan feature's icon: white lines on the card.
        return ApiReply::text("<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 24 24\" fill=\"none\" "
                              "stroke=\"#ffffff\" stroke-width=\"2\"><rect x=\"3\" y=\"5\" width=\"13\" height=\"10\" "
                              "rx=\"1\"/><rect x=\"17\" y=\"9\" width=\"4\" height=\"10\" rx=\"1\"/>"
                              "<path d=\"M6 19h8\"/></svg>",
                              "image/svg+xml");
    }
    throw ApiError::notFound();
}

}  // namespace tavix::standin
