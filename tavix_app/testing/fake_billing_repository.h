/*
 * Replaces the billing backend with scripted answers. A repository method first stores its
 * arguments, where it has any, and then returns the task of the reply object for that operation,
 * so the request is on record even if the answer is held or throws. Each operation has its own
 * reply object, so a test can hold the plans while the balance still answers at once.
 */
#pragma once

#include "feature_universal/src/domain/repositories/universal_billing_repository.h"
#include "shared/async/completion.h"

#include <QList>
#include <QPair>

#include <deque>
#include <stdexcept>

namespace tavix::testing {

// The answers of one billing operation: `next` at once, or, while `hold` is set, a reply that
// waits until the test settles it (oldest first).
template <typename T>
struct BillingReplies {
    // The default is a success holding a value-initialized T, which for newPlan means false: a
    // test that wants an accepted plan must set it.
    Either<T> next = T{};
    // Read when a request arrives. Clearing it later does not settle replies already held; those
    // still need release().
    bool hold = false;
    bool throws = false;  // the request fails with an exception instead of a value
    std::deque<Completion<Either<T>>> held;
    int calls = 0;

    QCoro::Task<Either<T>> reply()
    {
        // Counted before anything can throw or wait, so failed and held requests are included.
        ++calls;
        // Checked before hold, so with both flags set the request throws and nothing is queued.
        // The exception reaches the caller through the awaited task.
        if (throws) {
            throw std::runtime_error("billing request failed");
        }
        if (!hold) {
            // A copy is returned so that next stays in place for the following requests.
            Either<T> answer = next;
            co_return answer;
        }
        Completion<Either<T>> pending;
        // The queued copy and the local one share their outcome: completing the copy in the deque
        // resumes the await below.
        held.push_back(pending);
        co_return co_await pending;
    }

    // Settles the oldest held reply.
    void release(Either<T> answer)
    {
        // At least one reply must be held, because front() on an empty deque is undefined. With
        // requests A and B held, the first release answers A and the second B.
        Completion<Either<T>> pending = held.front();
        // Popped before completing, so a waiter that resumes and asks again finds the queue
        // without its old entry.
        held.pop_front();
        pending.complete(std::move(answer));
    }
};

// The billing operations in memory: records every request and answers from BillingReplies.
class FakeBillingRepository final : public UniversalBillingRepository {
public:
    // One paid request as it was sent; keeping the key lets a test compare the keys of repeated
    // requests.
    struct Payment {
        BodyMap body;
        QString idempotencyKey;
    };

    QCoro::Task<Either<UserBalanceModel>> fetchUserBalance() override { return balance.reply(); }
    QCoro::Task<Either<PaginationModel<BillingInfoModel>>> fetchBillingInfo(QueryMap query) override
    {
        historyQueries << query;
        return history.reply();
    }
    QCoro::Task<Either<PaginationModel<BillingInfoModel>>> fetchPaymentStatus(QueryMap query) override
    {
        statusQueries << query;
        return status.reply();
    }
    QCoro::Task<Either<PaginationModel<SubscriptionGroupModel>>> fetchGroupedPlans(QString languageCode,
                                                                                   QueryMap query) override
    {
        // Language and query are kept as one pair, so entry i of the list describes request i
        // completely.
        planQueries << qMakePair(languageCode, query);
        return plans.reply();
    }
    QCoro::Task<Either<QList<PaymentSystemModel>>> fetchPaymentOptions(QString languageCode, QueryMap query) override
    {
        optionQueries << qMakePair(languageCode, query);
        return options.reply();
    }
    QCoro::Task<Either<bool>> setNewPlan(BodyMap body, QString idempotencyKey) override
    {
        newPlans << Payment{body, idempotencyKey};
        return newPlan.reply();
    }
    QCoro::Task<Either<FundBalanceModel>> fetchPaymentUrl(BodyMap body, QString idempotencyKey) override
    {
        topUps << Payment{body, idempotencyKey};
        return topUp.reply();
    }
    QCoro::Task<Either<FundBalanceModel>> fetchPlanPaymentUrl(BodyMap body, QString idempotencyKey) override
    {
        planLinks << Payment{body, idempotencyKey};
        return planLink.reply();
    }
    QCoro::Task<Either<CheckCouponModel>> checkCoupon(QString couponCode) override
    {
        coupons << couponCode;
        return coupon.reply();
    }

    BillingReplies<UserBalanceModel> balance;
    BillingReplies<PaginationModel<BillingInfoModel>> history;
    BillingReplies<PaginationModel<BillingInfoModel>> status;
    BillingReplies<PaginationModel<SubscriptionGroupModel>> plans;
    BillingReplies<QList<PaymentSystemModel>> options;
    BillingReplies<bool> newPlan;
    BillingReplies<FundBalanceModel> topUp;
    BillingReplies<FundBalanceModel> planLink;
    BillingReplies<CheckCouponModel> coupon;

    QList<QueryMap> historyQueries;
    QList<QueryMap> statusQueries;
    QList<QPair<QString, QueryMap>> planQueries;
    QList<QPair<QString, QueryMap>> optionQueries;
    QList<Payment> newPlans;
    QList<Payment> topUps;
    QList<Payment> planLinks;
    QList<QString> coupons;
};

}  // namespace tavix::testing
