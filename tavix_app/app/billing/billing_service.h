#pragma once

#include "domain/src/entity/subscription_model.h"
#include "domain/src/repositories/request_map.h"
#include "feature_universal/src/domain/entity/billing_info_model.h"
#include "feature_universal/src/domain/entity/check_coupon_model.h"
#include "feature_universal/src/domain/entity/fund_balance_model.h"
#include "feature_universal/src/domain/entity/payment_system_model.h"
#include "feature_universal/src/domain/entity/state_invoice_payment.h"
#include "feature_universal/src/domain/entity/user_balance_model.h"
#include "shared/async/generation.h"
#include "shared/errors/either.h"
#include "tavix_app/app/billing/payment_attempts.h"
#include "tavix_app/app/logic/entity_list_model.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QVariantMap>

#include <memory>

namespace tavix {

class CheckCouponUseCase;
class Clock;
class FetchBillingInfoUseCase;
class FetchGroupedPlansUseCase;
class FetchPaymentOptionsUseCase;
class FetchPaymentStatusUseCase;
class FetchPaymentUrlUseCase;
class FetchPlanPaymentUrlUseCase;
class FetchUserBalanceUseCase;
class RequestFailureHandler;
class SetNewPlanUseCase;
class UserService;

// The process-wide billing data (balance, paid invoices, payment systems, plan groups) and the
// billing requests. The payment requests carry idempotency keys from PaymentAttempts. The
// balance, the invoices and the payment systems belong to the signed-in account: signing out
// empties them and drops the replies of requests begun before.
class BillingService final : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isInitBilling READ isInitBilling NOTIFY isInitBillingChanged)
    Q_PROPERTY(bool isLoadingBilling READ isLoadingBilling NOTIFY isLoadingBillingChanged)
    Q_PROPERTY(bool isLoadingPaymentOptions READ isLoadingPaymentOptions NOTIFY isLoadingPaymentOptionsChanged)
    Q_PROPERTY(bool hasLoadedPaymentOptions READ hasLoadedPaymentOptions NOTIFY hasLoadedPaymentOptionsChanged)
    Q_PROPERTY(QVariantMap userBalance READ userBalanceMap NOTIFY userBalanceChanged)
    Q_PROPERTY(EntityListModel* billingHistoryList READ billingHistoryModel CONSTANT)
    Q_PROPERTY(EntityListModel* paymentSystemList READ paymentSystemModel CONSTANT)
    Q_PROPERTY(EntityListModel* subscriptionGroups READ subscriptionGroupsModel CONSTANT)
public:
    struct UseCases {
        std::shared_ptr<FetchUserBalanceUseCase> fetchUserBalance;
        std::shared_ptr<FetchPaymentUrlUseCase> fetchPaymentUrl;
        std::shared_ptr<FetchPlanPaymentUrlUseCase> fetchPlanPaymentUrl;
        std::shared_ptr<FetchPaymentStatusUseCase> fetchPaymentStatus;
        std::shared_ptr<FetchPaymentOptionsUseCase> fetchPaymentOptions;
        std::shared_ptr<FetchBillingInfoUseCase> fetchBillingInfo;
        std::shared_ptr<CheckCouponUseCase> checkCoupon;
        std::shared_ptr<FetchGroupedPlansUseCase> fetchGroupedPlans;
        std::shared_ptr<SetNewPlanUseCase> setNewPlan;
    };

    static inline const QString logName = QStringLiteral("BillingService");

    BillingService(UserService& user, RequestFailureHandler& requests, UseCases useCases, const Clock& clock,
                   QObject* parent = nullptr);
    ~BillingService() override;

    // Signed-in check, balance, history and plans, in this order. Loading ends on every path; a
    // thrown error passes on and leaves isInitBilling false.
    QCoro::Task<> init(QString language);
    QCoro::Task<> fetchUserBalance();
    QCoro::Task<> fetchBillingInfo(QString searchBillingText = {});
    QCoro::Task<> fetchPlans(QString language);
    QCoro::Task<> fetchPaymentOptions(QString language, QueryMap query);
    // Makes any options request in flight stale and empties the list and its flags.
    void clearPaymentOptions();
    // `unknown` when the request failed or found no invoice.
    QCoro::Task<StateInvoicePayment> fetchPaymentStatus(QueryMap query);
    QCoro::Task<Either<CheckCouponModel>> checkCoupon(QString couponCode);
    QCoro::Task<Either<FundBalanceModel>> fetchPaymentUrl(BodyMap body);
    QCoro::Task<Either<FundBalanceModel>> fetchPlanPaymentUrl(BodyMap body);
    QCoro::Task<Either<bool>> setNewPlan(qint64 countryId, qint64 planOptionId, qint64 planType);

    // The "where" of the paid-invoice history and of one invoice's status.
    static QString paidInvoicesFilter();
    static QString invoiceFilter(const QString& uuid);
    // Whether an invoice matches a history search: its balance id in decimal or its price as the
    // query encoder writes a real number ("21.0", "12.5") contains the text.
    static bool matchesSearch(const BillingInfoModel& invoice, const QString& searchText);
    // A copy of the group whose options carry the group's texts merged with their own.
    static SubscriptionGroupModel _mergeGroupTranslationsIntoOptions(const SubscriptionGroupModel& group);
    static QList<TranslationModel> _mergeTranslations(const SubscriptionGroupModel& group,
                                                      const SubscriptionOptionModel& option);

    bool isInitBilling() const { return m_isInitBilling; }
    bool isLoadingBilling() const { return m_isLoadingBilling; }
    bool isLoadingPaymentOptions() const { return m_isLoadingPaymentOptions; }
    bool hasLoadedPaymentOptions() const { return m_hasLoadedPaymentOptions; }
    const UserBalanceModel& userBalance() const { return m_userBalance; }
    const QList<BillingInfoModel>& billingHistoryList() const { return m_billingHistory; }
    const QList<PaymentSystemModel>& paymentSystemList() const { return m_paymentSystems; }
    const QList<SubscriptionGroupModel>& subscriptionGroups() const { return m_subscriptionGroups; }
    const PaymentAttempts& paymentAttempts() const { return m_attempts; }

    QVariantMap userBalanceMap() const;
    EntityListModel* billingHistoryModel() const { return m_billingHistoryModel; }
    EntityListModel* paymentSystemModel() const { return m_paymentSystemModel; }
    EntityListModel* subscriptionGroupsModel() const { return m_subscriptionGroupsModel; }

signals:
    void isInitBillingChanged();
    void isLoadingBillingChanged();
    void isLoadingPaymentOptionsChanged();
    void hasLoadedPaymentOptionsChanged();
    void userBalanceChanged();
    void billingHistoryListChanged();
    void paymentSystemListChanged();
    void subscriptionGroupsChanged();

private:
    template <typename T>
    QCoro::Task<Either<T>> _paymentAttempt(QString operation, BodyMap body, PaymentAttempts::Request<T> request);

    void onSignedInChanged();
    bool isSignedIn() const;
    void setInitBilling(bool value);
    void setLoadingBilling(bool value);
    void setLoadingPaymentOptions(bool value);
    void setHasLoadedPaymentOptions(bool value);
    void setUserBalance(const UserBalanceModel& balance);
    void setBillingHistory(QList<BillingInfoModel> items);
    void setPaymentSystems(QList<PaymentSystemModel> systems);
    void setSubscriptionGroups(QList<SubscriptionGroupModel> groups);

    UserService& m_user;
    RequestFailureHandler& m_requests;
    UseCases m_useCases;
    PaymentAttempts m_attempts;

    bool m_isInitBilling = false;
    bool m_isLoadingBilling = false;
    bool m_isLoadingPaymentOptions = false;
    bool m_hasLoadedPaymentOptions = false;
    UserBalanceModel m_userBalance;
    QList<BillingInfoModel> m_billingHistory;
    QList<PaymentSystemModel> m_paymentSystems;
    QList<SubscriptionGroupModel> m_subscriptionGroups;
    EntityListModel* m_billingHistoryModel;
    EntityListModel* m_paymentSystemModel;
    EntityListModel* m_subscriptionGroupsModel;

    int optionsRequestSeq = 0;
    int plansRequestSeq = 0;
    // Bumped by each sign-out: replies of account requests begun before are dropped.
    Generation m_session;
    bool m_wasSignedIn = false;
};

}  // namespace tavix
