#pragma once
#include "standins/service/src/api/plan_records.h"
#include "standins/service/src/core/route_table.h"
#include "standins/service/src/core/service_context.h"
#include "standins/service/src/security/auth_context.h"

#include <functional>

namespace tavix::standin {

// Balance, invoices, plan groups, payment options, coupons, the three payment requests (with
// idempotency keys), the payment page that marks an invoice paid when it is opened, and the test
// control that pays or closes an invoice.
class BillingEndpoints {
public:
    explicit BillingEndpoints(ServiceContext& context);
    void registerRoutes(RouteTable& routes);

private:
    ApiReply balance(const ApiRequest& request);
    ApiReply invoices(const ApiRequest& request);
    ApiReply groupedPlans(const ApiRequest& request);
    ApiReply paymentOptions(const ApiRequest& request);
    ApiReply verifyCoupon(const ApiRequest& request);
    ApiReply fundBalance(const ApiRequest& request);
    ApiReply initiate(const ApiRequest& request);
    ApiReply useCredit(const ApiRequest& request);
    ApiReply payPage(const ApiRequest& request);
    // {"uuid", "state": "paid" | "closed"}: 404 for an unknown invoice, 409 for a settled one.
    ApiReply settleControl(const ApiRequest& request);
    ApiReply icon(const ApiRequest& request);

    // Runs a payment once per idempotency key: a repeat with the same body gets the first
    // answer again, a repeat with another body is refused.
    ApiReply idempotent(const ApiRequest& request, const AuthContext& auth, const QString& operation,
                        const std::function<ApiReply()>& work);
    // The discount of an applicable coupon, 0 for none; an unusable code is a 400.
    int couponDiscount(const QString& code);
    QVariantMap activeOption(qint64 optionId);
    qint64 vipCountry(const JsonReader& body);
    ApiReply paymentReply(const ApiRequest& request, qint64 invoiceId, const QString& uuid);
    qint64 createInvoice(qint64 userId, const QString& kind, double price, double amount, const QString& payMethod,
                         qint64 planId, qint64 planType, const QString& coupon, int discount, qint64 countryId,
                         int state);

    enum class Settlement { settled, unknown, alreadySettled };
    // Pays an open invoice (credits a top-up, grants a plan) or closes it.
    Settlement settle(const QString& uuid, bool paid);

    ServiceContext& m_context;
    PlanRecords m_plans;
};

}  // namespace tavix::standin
