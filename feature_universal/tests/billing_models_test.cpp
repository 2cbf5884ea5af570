// The billing reply models and their mappers: the reading rules where they differ from the plain
// defaults, type errors, the invoice state, the flattened extra data and nested lists in order.
#include "feature_universal/src/data/mapper/billing_info_data_mapper.h"
#include "feature_universal/src/data/mapper/check_coupon_data_mapper.h"
#include "feature_universal/src/data/mapper/fund_balance_data_mapper.h"
#include "feature_universal/src/data/mapper/payment_system_data_mapper.h"
#include "feature_universal/src/data/mapper/user_balance_data_mapper.h"

#include "data/testing/json_model_reading.h"
#include "shared/testing/support/qt_printers.h"

#include <gtest/gtest.h>

#include <functional>

using namespace tavix;
using tavix::testing::readModel;
using tavix::testing::readingFails;

namespace {

// Absent keys must give the same entity as empty(), so code that compares against empty() also
// recognises a reply that carried nothing.
TEST(BillingModels, EmptyObjectsReadTheirDefaults)
{
    EXPECT_EQ(UserBalanceDataMapper::toModel(readModel<UserBalanceData>("{}")), UserBalanceModel::empty());
    EXPECT_EQ(CheckCouponDataMapper::toModel(readModel<CheckCouponData>("{}")), CheckCouponModel::empty());
    // Spells the empty coupon out by value. The comparison above would still pass if empty() and
    // the mapper's defaults changed together.
    EXPECT_EQ(CheckCouponModel::empty(), (CheckCouponModel{false, 0, QString()}));
    EXPECT_EQ(PaymentSystemDataMapper::toModel(readModel<PaymentSystemData>("{}")), PaymentSystemModel::empty());
    // This flag defaults to true, so a payment system whose reply leaves it out counts as a web
    // payment. A zero-initialised bool would give the opposite.
    EXPECT_TRUE(PaymentSystemModel::empty().isWebPayment);
    // An option that names no networks reads as an empty list rather than as a failure.
    EXPECT_EQ(readModel<PaymentOptionData>(R"({"name":"usdt"})").networks, QList<NetworkData>());
    // With no add_data object there is nothing to flatten, so expireDateAfter stays empty, and a
    // missing state reads as unknown rather than as pending.
    const BillingInfoModel invoice = BillingInfoDataMapper::toModel(readModel<BillingInfoData>("{}"));
    EXPECT_EQ(invoice.expireDateAfter, QString());
    EXPECT_EQ(invoice.state, StateInvoicePayment::unknown);
}

// Sets the tolerated deviations in a reply against the ones that make the whole reading fail.
TEST(BillingModels, NumbersFlagsAndTypeErrors)
{
    // The json text only labels a failed row. Each lambda captures nothing and repeats the text it
    // reads, so both copies must be edited together. Fractions are cut toward zero for integer
    // fields: 12.9 gives 12 and -2.5 gives -2, where rounding down would give -3. A null behaves
    // like an absent key, so is_web_payment stays true and add_data stays empty.
    const struct {
        const char* json;
        std::function<bool()> holds;
    } reads[] = {
        {R"({"_id":12.9})", [] { return readModel<UserBalanceData>(R"({"_id":12.9})").id == 12; }},
        {R"({"_id":-2.5})", [] { return readModel<BillingInfoData>(R"({"_id":-2.5})").id == -2; }},
        {R"({"amount":5})", [] { return readModel<UserBalanceData>(R"({"amount":5})").amount == 5.0; }},
        {R"({"price":18.5})", [] { return readModel<BillingInfoData>(R"({"price":18.5})").price == 18.5; }},
        {R"({"is_web_payment":false})", [] { return !readModel<PaymentSystemData>(R"({"is_web_payment":false})").isWebPayment; }},
        {R"({"is_web_payment":null})", [] { return readModel<PaymentSystemData>(R"({"is_web_payment":null})").isWebPayment; }},
        {R"({"add_data":null})", [] { return readModel<BillingInfoData>(R"({"add_data":null})").addData.expireDateAfter.isEmpty(); }},
        {R"({"invoice_id":7.0})", [] { return readModel<FundBalanceData>(R"({"invoice_id":7.0})").invoiceId == 7; }},
    };
    for (const auto& r : reads) {
        EXPECT_TRUE(r.holds()) << r.json;
    }

    // Here the json is passed to the check itself, so one text serves as both input and label.
    // Values are not converted between JSON types: "5" is no number, 1 is no bool and [] is no
    // object. An error inside a nested list counts as well, so a numeric name in one network fails
    // the entire payment system.
    const struct {
        const char* json;
        std::function<bool(const char*)> fails;
    } errors[] = {
        {R"({"amount":"5"})", &readingFails<UserBalanceData>},
        {R"({"own":1})", &readingFails<UserBalanceData>},
        {R"({"add_data":"2025-01-01"})", &readingFails<BillingInfoData>},
        {R"({"add_data":[]})", &readingFails<BillingInfoData>},
        {R"({"add_data":{"expire_date_after":5}})", &readingFails<BillingInfoData>},
        {R"({"state":"2"})", &readingFails<BillingInfoData>},
        {R"({"options":{}})", &readingFails<PaymentSystemData>},
        {R"({"options":[{"networks":[{"name":1}]}]})", &readingFails<PaymentSystemData>},
        {R"({"options":["card"]})", &readingFails<PaymentSystemData>},
        {R"({"is_web_payment":"true"})", &readingFails<PaymentSystemData>},
        {R"({"can_apply":"yes"})", &readingFails<CheckCouponData>},
        {R"({"discount":"10"})", &readingFails<CheckCouponData>},
        {R"({"invoice_uuid":5})", &readingFails<FundBalanceData>},
    };
    for (const auto& e : errors) {
        EXPECT_TRUE(e.fails(e.json)) << e.json;
    }
}

// Numbers 0 to 3 have states of their own, and those outside, such as 7 and -1, become unknown
// instead of failing. The fraction is cut before the lookup: 2.9 becomes 2 and so paid, while
// rounding would give 3 and closed.
TEST(BillingMappers, InvoiceStatesMapByNumber)
{
    const struct {
        const char* json;
        StateInvoicePayment state;
    } cases[] = {
        {R"({"state":0})", StateInvoicePayment::unknown}, {R"({"state":1})", StateInvoicePayment::pending},
        {R"({"state":2})", StateInvoicePayment::paid},    {R"({"state":3})", StateInvoicePayment::closed},
        {R"({"state":7})", StateInvoicePayment::unknown}, {R"({"state":-1})", StateInvoicePayment::unknown},
        {R"({"state":2.9})", StateInvoicePayment::paid},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(BillingInfoDataMapper::toModel(readModel<BillingInfoData>(c.json)).state, c.state) << c.json;
    }
}

// The numeric fields checked here hold different values, so a mapper that swapped two of them, say
// planId 6 and userId 9, would fail.
TEST(BillingMappers, InvoiceFieldsLandInTheirNamesakes)
{
    const BillingInfoModel invoice = BillingInfoDataMapper::toModel(readModel<BillingInfoData>(
        R"({"_id":41,"_created":"2025-01-02T03:04:05","price":58.72,"currency":"EUR","state":2,"pay_method":3,
            "pay_method_str":"card","paid_date":"2025-01-03","plan_id":6,"plan_type":2,"user_id":9,"balance_id":10,
            "discount":15,"close_date":"2025-02-01","add_data":{"expire_date_after":"2026-01-03T00:00:00"},
            "uuid":"u-1","pay_link":"https://pay.test/u-1","coupon_code":"WELCOME10","promocode":"P"})"));
    EXPECT_EQ(invoice.id, 41);
    EXPECT_EQ(invoice.created, QStringLiteral("2025-01-02T03:04:05"));
    // 58.72 has no exact binary form, hence the comparison with a small tolerance. The balance
    // amounts further down, such as 12.5 and 3.25, are exact and can use plain equality.
    EXPECT_DOUBLE_EQ(invoice.price, 58.72);
    EXPECT_EQ(invoice.payMethod, 3);
    EXPECT_EQ(invoice.payMethodStr, QStringLiteral("card"));
    EXPECT_EQ(invoice.planId, 6);
    EXPECT_EQ(invoice.planType, 2);
    EXPECT_EQ(invoice.userId, 9);
    EXPECT_EQ(invoice.balanceId, 10);
    EXPECT_EQ(invoice.discount, 15);
    EXPECT_EQ(invoice.closeDate, QStringLiteral("2025-02-01"));
    // The model has no add_data object: the mapper lifts this one value out of the nested data
    // onto the invoice itself.
    EXPECT_EQ(invoice.expireDateAfter, QStringLiteral("2026-01-03T00:00:00"));
    EXPECT_EQ(invoice.uuid, QStringLiteral("u-1"));
    EXPECT_EQ(invoice.couponCode, QStringLiteral("WELCOME10"));
    EXPECT_EQ(invoice.promocode, QStringLiteral("P"));

    // Whole numbers in the reply, such as 1 for amount_hold, must land in the double fields. The
    // amounts add up (11.5 + 1 = 12.5 and 2 + 1.25 = 3.25) but all differ, so a mix-up between the
    // plain and the ref fields shows.
    const UserBalanceModel balance = UserBalanceDataMapper::toModel(readModel<UserBalanceData>(
        R"({"amount":12.5,"amount_hold":1,"amount_available":11.5,"currency":"USD","ref_amount":3.25,
            "ref_amount_available":2,"ref_amount_hold":1.25,"number_of_writeoffs":4,"own":true})"));
    EXPECT_EQ(balance.amount, 12.5);
    EXPECT_EQ(balance.amountHold, 1.0);
    EXPECT_EQ(balance.amountAvailable, 11.5);
    EXPECT_EQ(balance.currency, QStringLiteral("USD"));
    EXPECT_EQ(balance.refAmount, 3.25);
    EXPECT_EQ(balance.refAmountAvailable, 2.0);
    EXPECT_EQ(balance.refAmountHold, 1.25);
    EXPECT_EQ(balance.numberOfWriteoffs, 4);
    EXPECT_TRUE(balance.own);

    // Compares whole entities, so the braces depend on the field order of FundBalanceModel. The
    // neighbouring texts u, e and p differ, which makes a swap among them visible.
    EXPECT_EQ(FundBalanceDataMapper::toModel(readModel<FundBalanceData>(
                  R"({"action":"https://pay/1","invoice_id":5,"invoice_uuid":"u","external_id":"e","payment_url":"p","status":"pending"})")),
              (FundBalanceModel{QStringLiteral("https://pay/1"), 5, QStringLiteral("u"), QStringLiteral("e"), QStringLiteral("p"),
                                QStringLiteral("pending")}));
    EXPECT_EQ(CheckCouponDataMapper::toModel(readModel<CheckCouponData>(R"({"can_apply":true,"discount":10,"reason":"ok"})")),
              (CheckCouponModel{true, 10, QStringLiteral("ok")}));
}

// Follows two levels of nesting, options within a system and networks within an option, and
// expects the order of the reply at both.
TEST(BillingMappers, PaymentSystemsKeepOptionsAndNetworksInOrder)
{
    const PaymentSystemModel system = PaymentSystemDataMapper::toModel(readModel<PaymentSystemData>(
        R"({"icon":"i","name":"cryptomus","options":[
             {"currency":"USDT","description_en":"Tether","description_ru":"Тезер","icon":"t","name":"usdt",
              "networks":[{"name":"TRON","network":"tron"},{"name":"Ethereum","network":"eth"}]},
             {"currency":"BTC","name":"btc"}]})"));
    // The reply above leaves is_web_payment out, so this is the default surviving the mapper.
    EXPECT_TRUE(system.isWebPayment);
    EXPECT_EQ(system.name, QStringLiteral("cryptomus"));
    // Stops the test on a wrong size, because the indexing below needs both options to exist.
    ASSERT_EQ(system.options.size(), 2);
    const PaymentOptionModel& usdt = system.options[0];
    EXPECT_EQ(usdt.currency, QStringLiteral("USDT"));
    EXPECT_EQ(usdt.descriptionEn, QStringLiteral("Tether"));
    // Non-ASCII text checks that the UTF-8 bytes of the reply are decoded as such.
    EXPECT_EQ(usdt.descriptionRu, QStringLiteral("Тезер"));
    EXPECT_EQ(usdt.icon, QStringLiteral("t"));
    EXPECT_EQ(usdt.networks, (QList<NetworkModel>{{QStringLiteral("TRON"), QStringLiteral("tron")},
                                                  {QStringLiteral("Ethereum"), QStringLiteral("eth")}}));
    EXPECT_EQ(system.options[1].name, QStringLiteral("btc"));
    // The second option has no networks key. It must end up empty and not pick up the two networks
    // of the option before it.
    EXPECT_TRUE(system.options[1].networks.isEmpty());
}

// Two systems with the same options in a different order are different values, for comparison and
// for hashing alike.
TEST(BillingEntities, OptionOrderTakesPartInEquality)
{
    PaymentOptionModel card = PaymentOptionModel::empty();
    card.name = QStringLiteral("card");
    PaymentOptionModel usdt = PaymentOptionModel::empty();
    usdt.name = QStringLiteral("usdt");
    const PaymentSystemModel a{QStringLiteral("i"), true, QStringLiteral("s"), {card, usdt}};
    const PaymentSystemModel b{QStringLiteral("i"), true, QStringLiteral("s"), {card, usdt}};
    const PaymentSystemModel swapped{QStringLiteral("i"), true, QStringLiteral("s"), {usdt, card}};
    EXPECT_EQ(a, b);
    // Equal values must hash equally or QHash and QSet lookups miss them. The seed is passed
    // explicitly as 0 on both sides, so the hashes are comparable and do not depend on the
    // process-wide seed.
    EXPECT_EQ(qHash(a, 0), qHash(b, 0));
    EXPECT_NE(a, swapped);
    // Stricter than hashing demands, since unequal values may collide. It shows that the order of
    // the options enters the hash, which a plain sum or xor of the option hashes would lose.
    EXPECT_NE(qHash(a, 0), qHash(swapped, 0));
}

// Pins the exact text and JSON forms, so renaming, adding or moving a field in them has to be
// matched here.
TEST(BillingEntities, TextFormsNameTheStateAndEveryField)
{
    BillingInfoModel invoice;
    invoice.id = 3;
    invoice.state = StateInvoicePayment::paid;
    const QString text = invoice.toString();
    // An empty string prints as nothing between the label and the comma, without quotes or a null
    // marker.
    EXPECT_TRUE(text.startsWith(QStringLiteral("BillingInfoModel(id: 3, created: , "))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral(", state: StateInvoicePayment.paid, "))) << text.toStdString();
    EXPECT_TRUE(text.endsWith(QStringLiteral("payLink: , uuid: )"))) << text.toStdString();

    // Positional initialisation ties this line to the declaration order of the fields. A double
    // literal in the place of an integer field is a narrowing error inside braces, so some
    // reorderings already stop the build.
    const UserBalanceModel zero{0, QString(), QString(), 0.0, 0.0, 0.0, QString(), 0, 0, 0, 0, false, 0.0, 0.0, 0.0};
    EXPECT_EQ(zero, UserBalanceModel::empty());
    EXPECT_EQ(PaymentSystemModel::empty().toString(), QStringLiteral("PaymentSystemModel(icon: , isWebPayment: true, name: , options: [])"));
    // The first toJson() builds a JSON value and the second serialises it to compact UTF-8 bytes.
    // The keys are camel case, such as descriptionEn, while replies use description_en, so this
    // output is not in the reply's format. Unset strings are written as "" and not as null.
    EXPECT_EQ(QString::fromUtf8(PaymentOptionModel{QStringLiteral("USDT"), {}, {}, {}, QStringLiteral("usdt"),
                                                   {{QStringLiteral("TRON"), QStringLiteral("tron")}}}
                                    .toJson()
                                    .toJson()),
              QStringLiteral(R"({"currency":"USDT","descriptionEn":"","descriptionRu":"","icon":"","name":"usdt","networks":[{"name":"TRON","network":"tron"}]})"));
}

}  // namespace
