/*
 * Follows money through the service: balance top-ups, plans bought with credit or by payment link,
 * invoices settled by the control interface, coupons and payment options. A payment request
 * creates an invoice and returns a link; opening that link, or settling through control(), moves
 * the invoice from state 1 to 2 and credits a top-up. Tests compare the balance before and after
 * instead of assuming a starting amount. Payment requests carry an idempotency key, so separate
 * purchases within a test need different keys.
 */
#include "service_fixture.h"

#include <QJsonArray>

namespace tavix::standin::testing {
namespace {

class BillingTest : public ServiceTest {
protected:
    void SetUp() override
    {
        ServiceTest::SetUp();
        m_token = login(demoUser());
    }
    // Asks the service anew on each call, so a value taken before a payment has to be kept in a
    // variable for later comparison.
    double balance() { return get(QStringLiteral("/balance/own"), m_token).json().value(QStringLiteral("amount")).toDouble(); }
    // An empty key leaves the Idempotency-Key header out altogether instead of sending it empty,
    // which lets a test check the refusal of a request without one.
    HttpResult pay(const QString& path, const QJsonObject& body, const QByteArray& key)
    {
        return post(path, body, m_token, key.isEmpty() ? Headers{} : Headers{{"Idempotency-Key", key}});
    }
    // Looks the invoice up through the billing list, filtered by uuid. The tests expect 1 while it
    // is open, 2 once paid and 3 once closed; -1 means no invoice matched.
    int invoiceState(const QString& uuid)
    {
        const QJsonArray items = get(QStringLiteral("/billing"), m_token,
                                     {{QStringLiteral("where"), QStringLiteral(R"({"uuid":"%1"})").arg(uuid)}})
                                     .json()
                                     .value(QStringLiteral("_items"))
                                     .toArray();
        return items.isEmpty() ? -1 : items.first().toObject().value(QStringLiteral("state")).toInt();
    }

    QString m_token;
};

// Shared by several tests and therefore constant: a test that needs another amount copies it and
// replaces that field.
const QJsonObject topUp{{QStringLiteral("amount"), 18.0},
                        {QStringLiteral("pay_method"), QStringLiteral("card")},
                        {QStringLiteral("payment_system"), QStringLiteral("card")},
                        {QStringLiteral("coupon_code"), QStringLiteral("WELCOME10")},
                        {QStringLiteral("platform"), QStringLiteral("windows")},
                        {QStringLiteral("currency"), QStringLiteral("EUR")}};

TEST_F(BillingTest, TopUpLinkMarksTheInvoicePaidWhenOpened)
{
    const double before = balance();
    const HttpResult created = pay(QStringLiteral("/payment/fund_balance"), topUp, "key-1");
    ASSERT_EQ(created.status, 200) << created.body.toStdString();
    const QString uuid = created.json().value(QStringLiteral("invoice_uuid")).toString();
    const QString link = created.json().value(QStringLiteral("action")).toString();
    EXPECT_TRUE(link.startsWith(origin() + QStringLiteral("/pay/")));
    // The invoice exists as soon as the link is issued, but it stays open and the balance is
    // untouched until the link is visited.
    EXPECT_EQ(invoiceState(uuid), 1);

    const HttpResult page = send("GET", link);
    EXPECT_EQ(page.status, 200);
    EXPECT_TRUE(page.contentType.startsWith("text/html"));
    EXPECT_EQ(invoiceState(uuid), 2);
    // The full 18.0 is credited even though the request also carries a coupon code.
    EXPECT_DOUBLE_EQ(balance(), before + 18.0);
    send("GET", link);  // a second visit pays nothing more
    EXPECT_DOUBLE_EQ(balance(), before + 18.0);
}

TEST_F(BillingTest, IdempotencyKeysReplayOrRefuse)
{
    const HttpResult first = pay(QStringLiteral("/payment/fund_balance"), topUp, "key-2");
    const HttpResult repeat = pay(QStringLiteral("/payment/fund_balance"), topUp, "key-2");
    EXPECT_EQ(repeat.status, 200);
    EXPECT_EQ(repeat.json().value(QStringLiteral("invoice_id")), first.json().value(QStringLiteral("invoice_id")));

    QJsonObject changed = topUp;
    changed.insert(QStringLiteral("amount"), 50.0);
    // A key is bound to the body it was first used with: the same key with 50.0 instead of 18.0 is
    // refused with 422 and not answered with the earlier invoice.
    const HttpResult mismatch = pay(QStringLiteral("/payment/fund_balance"), changed, "key-2");
    EXPECT_EQ(mismatch.status, 422);
    // The empty braces give an empty key, so pay() sends no header and the request is refused.
    EXPECT_EQ(pay(QStringLiteral("/payment/fund_balance"), topUp, {}).status, 400);

    // A refused attempt keeps no key, so the same key may be used again after fixing the body.
    QJsonObject small = topUp;
    small.insert(QStringLiteral("amount"), 1.0);
    EXPECT_EQ(pay(QStringLiteral("/payment/fund_balance"), small, "key-3").status, 400);
    EXPECT_EQ(pay(QStringLiteral("/payment/fund_balance"), topUp, "key-3").status, 200);
}

// Tries the same VIP plan twice: the balance does not cover it, so credit is refused, and later it
// is bought through a link. A cheaper plan is paid from the balance in between.
TEST_F(BillingTest, PlansBoughtFromTheBalanceOrByLink)
{
    const QJsonObject vip{{QStringLiteral("plan_type"), 4}, {QStringLiteral("plan_id"), 9},
                          {QStringLiteral("add_data"), QJsonObject{{QStringLiteral("country_id"), 30}}}};
    const HttpResult tooDear = pay(QStringLiteral("/billing/use_credit"), vip, "credit-1");
    EXPECT_EQ(tooDear.status, 400);
    EXPECT_EQ(tooDear.message(), QStringLiteral("error.balance.insufficient"));

    const QJsonObject basic{{QStringLiteral("plan_type"), 1}, {QStringLiteral("plan_id"), 1}};
    const double before = balance();
    ASSERT_EQ(pay(QStringLiteral("/billing/use_credit"), basic, "credit-2").status, 200);
    // Uses a small tolerance because 3.99 has no exact binary form, so the subtraction here may
    // differ from the service's result in the last digits.
    EXPECT_NEAR(balance(), before - 3.99, 1e-9);

    // Copies the refused order, including its country, and only adds the payment method.
    QJsonObject byLink = vip;
    byLink.insert(QStringLiteral("pay_method"), QStringLiteral("cryptomus"));
    const HttpResult created = pay(QStringLiteral("/billing/initiate"), byLink, "link-1");
    ASSERT_EQ(created.status, 200) << created.body.toStdString();
    // Visiting the link completes the purchase, so it has to happen before the plans are read.
    send("GET", created.json().value(QStringLiteral("action")).toString());
    const QJsonArray plans = get(QStringLiteral("/account/own"), m_token,
                                 {{QStringLiteral("embedded"), QStringLiteral(R"({"_last_plan":1,"_active_plans":1})")}})
                                 .json()
                                 .value(QStringLiteral("_active_plans"))
                                 .toArray();
    EXPECT_EQ(plans.size(), 3);
    EXPECT_EQ(plans.first().toObject().value(QStringLiteral("type_")).toInt(), 4);
    EXPECT_EQ(plans.first().toObject().value(QStringLiteral("count_of_active_private_vpn")).toInt(), 1);
    // The VIP plan comes beside the main plan, which stays the Pro one.
    EXPECT_EQ(get(QStringLiteral("/subscription/active"), m_token).json().value(QStringLiteral("type_")).toInt(), 2);

    EXPECT_EQ(pay(QStringLiteral("/billing/initiate"), QJsonObject{{QStringLiteral("plan_type"), 1},
                                                                   {QStringLiteral("plan_id"), 10},
                                                                   {QStringLiteral("pay_method"), QStringLiteral("card")}},
                  "link-2")
                  .status,
              404);  // retired option
}

TEST_F(BillingTest, TheControlPaysOrClosesAnOpenInvoiceOnce)
{
    const double before = balance();
    // Each call needs a key of its own, as a repeated key would return the earlier invoice.
    const auto created = [&](const QByteArray& key) {
        return pay(QStringLiteral("/payment/fund_balance"), topUp, key).json().value(QStringLiteral("invoice_uuid")).toString();
    };
    const QString paid = created("control-1");
    const auto settle = [&](const QString& uuid, const QString& state) {
        return control("POST", QStringLiteral("/invoices"), {{QStringLiteral("uuid"), uuid}, {QStringLiteral("state"), state}}).status;
    };
    EXPECT_EQ(settle(paid, QStringLiteral("paid")), 200);
    EXPECT_EQ(invoiceState(paid), 2);
    EXPECT_DOUBLE_EQ(balance(), before + 18.0);
    // A settled invoice is final: closing it after payment gives 409, and so does paying it after
    // closing, further down.
    EXPECT_EQ(settle(paid, QStringLiteral("closed")), 409);

    QJsonObject other = topUp;
    other.insert(QStringLiteral("amount"), 30.0);
    const QString closed =
        pay(QStringLiteral("/payment/fund_balance"), other, "control-2").json().value(QStringLiteral("invoice_uuid")).toString();
    EXPECT_EQ(settle(closed, QStringLiteral("closed")), 200);
    EXPECT_EQ(invoiceState(closed), 3);
    // Still only the first top-up of 18.0: closing the invoice over 30.0 credits nothing.
    EXPECT_DOUBLE_EQ(balance(), before + 18.0);
    EXPECT_EQ(settle(closed, QStringLiteral("paid")), 409);

    EXPECT_EQ(settle(QStringLiteral("no-such-invoice"), QStringLiteral("paid")), 404);
    // This invoice is already closed, which would give 409 for a valid state. The 400 shows that
    // an unknown state word is refused before that conflict is considered.
    EXPECT_EQ(settle(closed, QStringLiteral("pending")), 400);
}

TEST_F(BillingTest, CouponsAndPaymentOptions)
{
    const auto check = [&](const QString& code) {
        return post(QStringLiteral("/promocodes/verify"), {{QStringLiteral("coupon"), code}}, m_token).json();
    };
    // The lower-case spelling is accepted here and the upper-case one below, so codes match
    // regardless of case.
    EXPECT_TRUE(check(QStringLiteral("half50")).value(QStringLiteral("can_apply")).toBool());
    EXPECT_EQ(check(QStringLiteral("HALF50")).value(QStringLiteral("discount")).toInt(), 50);
    EXPECT_FALSE(check(QStringLiteral("OLD5")).value(QStringLiteral("can_apply")).toBool());
    // An unknown code is answered like one that cannot be applied, with can_apply false.
    EXPECT_FALSE(check(QStringLiteral("nothing")).value(QStringLiteral("can_apply")).toBool());

    const HttpResult options = get(QStringLiteral("/billing/options"), m_token,
                                   {{QStringLiteral("is_web_payment"), QStringLiteral("true")},
                                    {QStringLiteral("amount"), QStringLiteral("18.0")},
                                    {QStringLiteral("currency"), QStringLiteral("EUR")}});
    ASSERT_EQ(options.status, 200);
    // The reply is a bare JSON array without the _items wrapper of the list requests, hence
    // array() in place of json().
    EXPECT_EQ(options.array().size(), 2);
    EXPECT_EQ(get(QStringLiteral("/billing/options"), m_token, {{QStringLiteral("amount"), QStringLiteral("2")}}).status, 400);
}

}  // namespace
}  // namespace tavix::standin::testing
