/*
 * Gives QML one object to bind to for payments and plan choice. Screens read properties and call
 * invokable methods, none of which returns a value; longer work runs in coroutines, and its
 * outcome shows as changed fields and their signals. Changes in the services enter through private
 * reaction methods, which compare a key with the last one kept, so an unchanged key stops there.
 * The pending fields carry an invoice, plan and country from one call to a later one, and a
 * liveness token tells a resumed coroutine whether the store still exists. The services are
 * borrowed, so they must outlive the store.
 */
#pragma once

#include "domain/src/entity/server_country_model.h"
#include "domain/src/entity/subscription_model.h"
#include "feature_universal/src/domain/entity/check_coupon_model.h"
#include "feature_universal/src/domain/entity/fund_balance_model.h"
#include "feature_universal/src/domain/entity/payment_option_model.h"
#include "feature_universal/src/domain/entity/payment_system_model.h"
#include "feature_universal/src/domain/entity/state_invoice_payment.h"
#include "feature_universal/src/domain/entity/user_balance_model.h"
#include "domain/src/repositories/request_map.h"
#include "shared/async/timer_service.h"
#include "shared/errors/remote_exception.h"
#include "shared/state/liveness.h"
#include "tavix_app/app/logic/entity_list_model.h"
#include "tavix_app/app/subscriptions/billing_lists.h"
#include "tavix_app/resources/server_type.h"

#include <QCoro/QCoroTask>
#include <QMap>
#include <QVariant>
#include <QVariantMap>

#include <chrono>
#include <optional>

namespace tavix {

// Forward declarations are enough here because the header holds these classes only as pointers and
// references; code that calls into them needs their full headers.
class BillingService;
class FrameScheduler;
class LocaleService;
class MainService;
class NavigationService;
class UserService;

// The billing state of one main shell: mirrors BillingService, holds the forms (history search,
// refill amount, coupon, payment system and option), derives the plan groups shown and runs the
// payment flows (top-up and plan by link, plan from the balance, the invoice check on return).
class BillingStore final : public BillingLists {
    Q_OBJECT
    // Mirrors of the service.
    Q_PROPERTY(bool isInitBilling READ isInitBilling NOTIFY isInitBillingChanged)
    Q_PROPERTY(bool isLoadingBilling READ isLoadingBilling NOTIFY isLoadingBillingChanged)
    Q_PROPERTY(bool isLoadingPaymentOptions READ isLoadingPaymentOptions NOTIFY isLoadingPaymentOptionsChanged)
    Q_PROPERTY(bool hasLoadedPaymentOptions READ hasLoadedPaymentOptions NOTIFY hasLoadedPaymentOptionsChanged)
    Q_PROPERTY(QVariantMap userBalance READ userBalanceMap NOTIFY userBalanceChanged)
    Q_PROPERTY(EntityListModel* billingHistoryList READ billingHistoryModel CONSTANT)
    Q_PROPERTY(EntityListModel* paymentSystemList READ paymentSystemModel CONSTANT)
    Q_PROPERTY(EntityListModel* subscriptionGroups READ subscriptionGroupsModel CONSTANT)
    // Forms. The three texts are what the fields show: QML writes them on every edit, the store
    // clears or fills them.
    Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY searchTextChanged)
    Q_PROPERTY(bool isSearchingHistory READ isSearchingHistory NOTIFY isSearchingHistoryChanged)
    Q_PROPERTY(bool isLoadingRefill READ isLoadingRefill NOTIFY isLoadingRefillChanged)
    Q_PROPERTY(double fewBalanceAmount READ fewBalanceAmount NOTIFY fewBalanceAmountChanged)
    Q_PROPERTY(QString refillAmountText READ refillAmountText WRITE setRefillAmountText NOTIFY refillAmountTextChanged)
    Q_PROPERTY(double refillAmount READ refillAmount NOTIFY refillAmountChanged)
    Q_PROPERTY(bool isRefillAmountInvalid READ isRefillAmountInvalid NOTIFY isRefillAmountInvalidChanged)
    Q_PROPERTY(QString couponText READ couponText WRITE setCouponText NOTIFY couponTextChanged)
    Q_PROPERTY(QVariantMap couponCheck READ couponCheckMap NOTIFY couponCheckChanged)
    Q_PROPERTY(QString appliedCouponCode READ appliedCouponCode NOTIFY appliedCouponCodeChanged)
    Q_PROPERTY(QVariantMap selectedPaymentSystem READ selectedPaymentSystemMap NOTIFY selectedPaymentSystemChanged)
    Q_PROPERTY(QString expandedPaymentSystemName READ expandedPaymentSystemName NOTIFY expandedPaymentSystemNameChanged)
    Q_PROPERTY(QVariantMap selectedPaymentOption READ selectedPaymentOptionMap NOTIFY selectedPaymentOptionChanged)
    Q_PROPERTY(bool isCheckingPayment READ isCheckingPayment NOTIFY isCheckingPaymentChanged)
    Q_PROPERTY(qint64 selectedPlanId READ selectedPlanId NOTIFY selectedPlanIdChanged)
    Q_PROPERTY(int refillRefreshCounter READ refillRefreshCounter NOTIFY refillRefreshCounterChanged)
    // Null for none, else the StateInvoicePayment number (0 unknown, 1 pending, 2 paid, 3 closed).
    Q_PROPERTY(QVariant paymentResult READ paymentResultForQml NOTIFY paymentResultChanged)
    // Keyed by the group's primaryOptionId as decimal text.
    Q_PROPERTY(QVariantMap selectedOptionByGroup READ selectedOptionByGroupMap NOTIFY selectedOptionByGroupChanged)
    Q_PROPERTY(QVariantMap selectedVipCountry READ selectedVipCountryMap NOTIFY selectedVipCountryChanged)
    Q_PROPERTY(bool isVipCountryMissing READ isVipCountryMissing NOTIFY isVipCountryMissingChanged)
    Q_PROPERTY(bool isPurchasingPlan READ isPurchasingPlan NOTIFY isPurchasingPlanChanged)
    // Computed.
    Q_PROPERTY(bool shouldApplyCoupon READ shouldApplyCoupon NOTIFY shouldApplyCouponChanged)
    Q_PROPERTY(bool isRefillAmountValid READ isRefillAmountValid NOTIFY refillAmountChanged)
    Q_PROPERTY(bool isVipCountrySelected READ isVipCountrySelected NOTIFY selectedVipCountryChanged)
    Q_PROPERTY(qint64 currentMainPlanId READ currentMainPlanId NOTIFY currentMainPlanIdChanged)

public:
    // The pointers default to null, yet the store keeps references to these objects. Fill in each
    // field before constructing the store, since a reference cannot be bound to a null pointer.
    struct Collaborators {
        BillingService* billing = nullptr;
        MainService* main = nullptr;
        UserService* user = nullptr;
        LocaleService* locale = nullptr;
        NavigationService* navigation = nullptr;
        TimerService* timers = nullptr;
        FrameScheduler* frames = nullptr;
    };

    static inline const QString logName = QStringLiteral("BillingStore");
    // The limit itself is accepted, because isRefillAmountValid compares with >=: 5.0 passes and
    // 4.99 does not.
    static constexpr double minimumRefillAmount = 5.0;
    // Typed durations carry their unit. Whole seconds convert to milliseconds implicitly and
    // without loss, while going from 500 ms to seconds needs an explicit cast and would give 0.
    static constexpr std::chrono::milliseconds optionsRefreshDelay{500};
    static constexpr std::chrono::seconds searchDelay{1};
    static constexpr std::chrono::seconds requestPause{1};
    // A bare int, unlike the durations above, so the unit is known from the name alone and the
    // compiler will not catch a value given in milliseconds.
    static constexpr int successSnackBarSeconds = 20;

    explicit BillingStore(Collaborators collaborators, QObject* parent = nullptr);
    ~BillingStore() override;

    // Fixed empty values.
    static PaymentSystemModel emptyPaymentSystem() { return PaymentSystemModel::empty(); }
    static PaymentOptionModel emptyPaymentOption() { return PaymentOptionModel::empty(); }
    static ServerCountryModel emptyCountry() { return {}; }
    static SubscriptionOptionModel emptyPlanOption() { return {}; }

    // The shortest decimal text that reads back as the number, whole numbers with ".0" (the form
    // the query carries; the options query holds its amount as this text).
    static QString amountText(double value);
    // "," as ".", then a finite decimal number; none for anything else ("nan", "inf", "1e3" too).
    static std::optional<double> parseAmount(const QString& text);
    // Static, like the price helper after it: the answer can depend on the given group but not on
    // the current selection or any other field of a store.
    static ServerType::Value _subscriptionServerType(const SubscriptionGroupModel& group);
    static double _defaultSubscriptionOptionPrice(const SubscriptionGroupModel& group);

    // --- state and payment options
    QCoro::Task<> init();
    // The text is taken by value because this is a coroutine: its parameters live in the coroutine
    // frame, so a copy survives each suspension. A const reference could dangle once the caller
    // has returned. Keep this for the other coroutines that take arguments.
    QCoro::Task<> handleBillingHistorySearch(QString text);
    QCoro::Task<> refreshUserBalance();
    Q_INVOKABLE void validateAmountOfRefill(const QString& text);
    void selectPaymentSystem(const PaymentSystemModel& system);
    void selectPaymentOption(const PaymentOptionModel& option);
    void selectPaymentSystemAndToggle(const PaymentSystemModel& system);
    void updateIsLoadingRefill(bool value);
    QCoro::Task<> _refreshPaymentOptions();
    QueryMap _paymentOptionsQueryParameters() const;
    // Const, so the key can be recomputed at any time without touching the state it describes. A
    // value that should cause a reload of the options has to be part of this text, or its change
    // goes unnoticed by the key comparison.
    QString paymentOptionsKey() const;

    // --- top-up and payment link
    void openReplenish(double amount = 0.0, const SubscriptionOptionModel& selectedSubscription = {});
    QCoro::Task<> processRefill();
    QCoro::Task<> checkCoupon();
    // The pause before a refill request; the token it gives says whether the store outlived it.
    QCoro::Task<LivenessToken> _pauseBeforeRequest();
    // The active plan, its traffic quota and the balance, read again after a paid plan.
    QCoro::Task<> _reloadPlanAndBalance();
    QCoro::Task<> fetchPaymentUrl();
    QCoro::Task<> openPaymentUrl(FundBalanceModel model);
    QCoro::Task<> checkPendingExternalPayment();
    // Works on its own copy of the uuid, so clearing or replacing pendingInvoiceUuid while the
    // request is out does not alter which invoice the request is about.
    QCoro::Task<> fetchPaymentStatus(QString uuid);
    // An absent value and StateInvoicePayment::unknown are different inputs: QML sees the first as
    // null and the second as 0. Pass std::nullopt to say there is no result.
    void updateResultPayment(std::optional<StateInvoicePayment> state);
    QCoro::Task<> openHomeScreen();
    void _clearRefillParameters();
    void _clearPendingPlanPurchase();
    void _showRemoteError(const RemoteException& exception, const QString& fallback);
    void _showPlanPurchaseSuccessSnackBar(bool vip);

    // --- plan groups, purchase and VIP country
    void _updateSubscriptionGroups();
    // Hands back a new list and leaves the given one in its order, so a call whose result is
    // dropped has no effect.
    QList<SubscriptionGroupModel> _sortSubscriptionGroups(const QList<SubscriptionGroupModel>& groups) const;
    void _syncSubscriptionGroups(const QList<SubscriptionGroupModel>& groups, bool preservePreviousSelection = true);
    bool _hasActiveProPlan() const;
    // Takes the groups as an argument, which lets the id be worked out for a list that is not, or
    // not yet, the one in m_subscriptionGroups.
    qint64 _currentMainPlanId(const QList<SubscriptionGroupModel>& groups) const;
    qint64 currentMainPlanId() const;
    void selectSubscriptionOption(const SubscriptionGroupModel& group, const SubscriptionOptionModel& option);
    Q_INVOKABLE void resetSelectedSubscriptionOptions();
    void purchaseSubscriptionOption(const SubscriptionGroupModel& group, const SubscriptionOptionModel& option);
    // Group and option are copies, so the purchase goes on with the rows chosen at the start even
    // if the displayed groups are rebuilt during a wait.
    QCoro::Task<> _setNewPlan(SubscriptionGroupModel group, SubscriptionOptionModel option);
    QCoro::Task<> _purchasePlan(SubscriptionGroupModel group, SubscriptionOptionModel option);
    // Takes an amount in spite of the name; a JavaScript true passed here would arrive as 1.0.
    Q_INVOKABLE void setIsFewBalance(double value);
    Q_INVOKABLE void cancelPendingPlanPurchase();
    void setVipCountry(const ServerCountryModel& country);
    // Id 0 stands for no country, so a real country must have a nonzero id to count as selected.
    bool isVipCountrySelected() const { return m_selectedVipCountry.id != 0; }
    Q_INVOKABLE void openSelectVipCountryScreen();

    // QML's entry points: the asynchronous actions started without waiting, list rows by index.
    Q_INVOKABLE void startHistorySearch(const QString& text);
    // A plain void wrapper, since QML cannot await a QCoro task. The caller gets control back
    // while the work may still be running and should follow the properties for its progress and
    // result.
    Q_INVOKABLE void startRefreshUserBalance();
    Q_INVOKABLE void openReplenishForAmount(double amount);
    Q_INVOKABLE void startProcessRefill();
    Q_INVOKABLE void startOpenHomeScreen();
    // `state` null for none.
    Q_INVOKABLE void setResultPayment(const QVariant& state);
    Q_INVOKABLE void selectPaymentSystemAndToggleAt(int systemIndex);
    Q_INVOKABLE void selectPaymentOptionAt(int systemIndex, int optionIndex);
    // Rows of subscriptionGroups; the option by its id within the group.
    Q_INVOKABLE void selectSubscriptionOptionAt(int groupIndex, qint64 optionId);
    // QML numbers are doubles, so an id passes through exactly up to 2^53 (9007199254740992);
    // larger ones may be rounded and then match no option or a different one.
    Q_INVOKABLE void purchaseSubscriptionOptionAt(int groupIndex, qint64 optionId);
    // A row of the catalog's countries (its field map).
    Q_INVOKABLE void setVipCountryFromMap(const QVariantMap& country);

    // BillingLists
    const QList<SubscriptionGroupModel>& subscriptionGroups() const override { return m_subscriptionGroups; }
    // The store has no history field of its own and returns a reference to a list held elsewhere.
    // Copy the list if it is needed across a co_await, as its contents may change meanwhile.
    const QList<BillingInfoModel>& billingHistoryList() const override;

    bool isInitBilling() const { return m_isInitBilling; }
    bool isLoadingBilling() const { return m_isLoadingBilling; }
    bool isLoadingPaymentOptions() const { return m_isLoadingPaymentOptions; }
    bool hasLoadedPaymentOptions() const { return m_hasLoadedPaymentOptions; }
    const UserBalanceModel& userBalance() const { return m_userBalance; }
    // Also a reference to a list that is not a field here. An index taken from it is good only
    // until the list changes, so resolve it to a model before any wait.
    const QList<PaymentSystemModel>& paymentSystemList() const;
    const QString& searchText() const { return m_searchText; }
    bool isSearchingHistory() const { return m_isSearchingHistory; }
    bool isLoadingRefill() const { return m_isLoadingRefill; }
    double fewBalanceAmount() const { return m_fewBalanceAmount; }
    const QString& refillAmountText() const { return m_refillAmountText; }
    double refillAmount() const { return m_refillAmount; }
    // A stored flag, not the negation of isRefillAmountValid. In a new store the amount is 0.0 and
    // both are false: the amount is not yet enough, but no error is flagged either.
    bool isRefillAmountInvalid() const { return m_isRefillAmountInvalid; }
    const QString& couponText() const { return m_couponText; }
    const CheckCouponModel& couponCheck() const { return m_couponCheck; }
    // Kept apart from couponText, which follows the field as it is edited. Read this one when the
    // applied code is meant, not whatever is typed at the moment.
    const QString& appliedCouponCode() const { return m_appliedCouponCode; }
    const PaymentSystemModel& selectedPaymentSystem() const { return m_selectedPaymentSystem; }
    const QString& expandedPaymentSystemName() const { return m_expandedPaymentSystemName; }
    const PaymentOptionModel& selectedPaymentOption() const { return m_selectedPaymentOption; }
    // Observable from QML, whereas isCheckingPendingPayment below has neither property nor signal
    // and serves C++ code alone.
    bool isCheckingPayment() const { return m_isCheckingPayment; }
    qint64 selectedPlanId() const { return m_selectedPlanId; }
    int refillRefreshCounter() const { return m_refillRefreshCounter; }
    std::optional<StateInvoicePayment> paymentResult() const { return m_paymentResult; }
    const QMap<qint64, SubscriptionOptionModel>& selectedOptionByGroup() const { return m_selectedOptionByGroup; }
    const ServerCountryModel& selectedVipCountry() const { return m_selectedVipCountry; }
    bool isVipCountryMissing() const { return m_isVipCountryMissing; }
    bool isPurchasingPlan() const { return m_isPurchasingPlan; }
    // True while there is text whose check has not allowed it. Typing a code gives true, a check
    // with canApply set turns it false, and an empty field gives false whatever the check holds.
    // Since it is computed from two fields, a change in either can require
    // shouldApplyCouponChanged.
    bool shouldApplyCoupon() const { return !m_couponText.isEmpty() && !m_couponCheck.canApply; }
    // Depends on m_refillAmount and a constant alone, which is why its property can share
    // refillAmountChanged and needs no signal of its own.
    bool isRefillAmountValid() const { return m_refillAmount >= minimumRefillAmount; }
    QString _currentLanguage() const;

    // Plain fields.
    qint64 pendingPlanType() const { return m_pendingPlanType; }
    qint64 pendingCountryId() const { return m_pendingCountryId; }
    const QString& pendingInvoiceUuid() const { return m_pendingInvoiceUuid; }
    bool isCheckingPendingPayment() const { return m_isCheckingPendingPayment; }
    const std::optional<SubscriptionOptionModel>& pendingPlanOption() const { return m_pendingPlanOption; }
    const std::optional<SubscriptionGroupModel>& pendingPlanGroup() const { return m_pendingPlanGroup; }

    void setSearchText(const QString& text);
    void setRefillAmountText(const QString& text);
    void setCouponText(const QString& text);

    QString toString() const;

    QVariantMap userBalanceMap() const;
    QVariantMap couponCheckMap() const;
    QVariantMap selectedPaymentSystemMap() const;
    QVariantMap selectedPaymentOptionMap() const;
    QVariant paymentResultForQml() const;
    // QVariantMap has string keys, so the numeric ids are turned into text: id 42 is found under
    // "42". The order differs as well, because 9 sorts before 10 as a number but "10" before "9"
    // as text.
    QVariantMap selectedOptionByGroupMap() const;
    QVariantMap selectedVipCountryMap() const;
    // Exposed as a CONSTANT property, so the pointer must stay the same for the store's whole
    // life. New rows have to reach QML through the model's own signals, not through a replaced
    // model.
    EntityListModel* billingHistoryModel() const;
    EntityListModel* paymentSystemModel() const;
    EntityListModel* subscriptionGroupsModel() const { return m_subscriptionGroupsModel; }

signals:
    void isInitBillingChanged();
    void isLoadingBillingChanged();
    void isLoadingPaymentOptionsChanged();
    void hasLoadedPaymentOptionsChanged();
    void userBalanceChanged();
    void searchTextChanged();
    void isSearchingHistoryChanged();
    void isLoadingRefillChanged();
    void fewBalanceAmountChanged();
    void refillAmountTextChanged();
    void refillAmountChanged();
    void isRefillAmountInvalidChanged();
    void couponTextChanged();
    void couponCheckChanged();
    void appliedCouponCodeChanged();
    void selectedPaymentSystemChanged();
    void expandedPaymentSystemNameChanged();
    void selectedPaymentOptionChanged();
    void isCheckingPaymentChanged();
    void selectedPlanIdChanged();
    void refillRefreshCounterChanged();
    void paymentResultChanged();
    void selectedOptionByGroupChanged();
    void selectedVipCountryChanged();
    void isVipCountryMissingChanged();
    void isPurchasingPlanChanged();
    void shouldApplyCouponChanged();
    void currentMainPlanIdChanged();

private:
    // Reactions: each recomputes its key and acts only on a new one.
    void mirrorService();
    void onPaymentSystemsChanged();
    void reactToGroupTexts();
    void reactToPlans();
    void reactToInit();
    void reactToSidebar();
    void reactToOptionsKey();
    void reactToLanguage();
    QString groupTextsKey() const;
    QString plansKey() const;

    // T is deduced from both the field and the value, so the two types must match exactly. Passing
    // a plain 0 for a qint64 field does not compile, as it deduces int; write qint64{0}. With no
    // body in this header, it can be used only where the definition is visible.
    template <typename T>
    void assign(T& field, T value, void (BillingStore::*signal)());
    void setSelection(const PaymentSystemModel& system, const PaymentOptionModel& option);
    void setMainPlanIdIfChanged();

    BillingService& m_billing;
    MainService& m_main;
    UserService& m_user;
    LocaleService& m_locale;
    NavigationService& m_navigation;
    TimerService& m_timers;
    FrameScheduler& m_frames;
    // A coroutine is not stopped when the store is destroyed, so it may resume with a dangling
    // this. Take a token from here before waiting and test it afterwards, before touching any
    // member.
    Liveness m_alive;

    bool m_isInitBilling = false;
    bool m_isLoadingBilling = false;
    bool m_isLoadingPaymentOptions = false;
    bool m_hasLoadedPaymentOptions = false;
    UserBalanceModel m_userBalance;
    QList<SubscriptionGroupModel> m_subscriptionGroups;
    // Has no initializer, so it is indeterminate until the constructor sets it. That must happen
    // before the first read, and the pointer must not change later because its property is
    // CONSTANT.
    EntityListModel* m_subscriptionGroupsModel;

    QString m_searchText;
    bool m_isSearchingHistory = false;
    bool m_isLoadingRefill = false;
    double m_fewBalanceAmount = 0.0;
    // The typed text and its number are separate state: "7,50" can stay on screen as typed while
    // the number is 7.5. Going back from number to text gives another form, as amountText writes 5
    // as "5.0".
    QString m_refillAmountText;
    double m_refillAmount = 0.0;
    bool m_isRefillAmountInvalid = false;
    QString m_couponText;
    CheckCouponModel m_couponCheck;
    QString m_appliedCouponCode;
    PaymentSystemModel m_selectedPaymentSystem;
    QString m_expandedPaymentSystemName;
    PaymentOptionModel m_selectedPaymentOption;
    bool m_isCheckingPayment = false;
    qint64 m_selectedPlanId = 0;
    // A count can signal the same event repeatedly: going from 3 to 4 is a visible change, while
    // setting an already true flag again would not be.
    int m_refillRefreshCounter = 0;
    // Starts as unknown, not as an empty optional, so QML reads 0 rather than null from a new
    // store. A test for "no result" that looks only for null misses this state.
    std::optional<StateInvoicePayment> m_paymentResult = StateInvoicePayment::unknown;
    // Keyed by primaryOptionId. Whoever rebuilds the groups must keep in mind that an entry is
    // found again only if its group still has the same primary option.
    QMap<qint64, SubscriptionOptionModel> m_selectedOptionByGroup;
    ServerCountryModel m_selectedVipCountry;
    bool m_isVipCountryMissing = false;
    bool m_isPurchasingPlan = false;
    // Not what shouldApplyCoupon() returns: the getter computes its answer afresh from the text
    // and the check, so setting this field alone changes nothing that QML reads.
    bool m_shouldApplyCoupon = false;
    qint64 m_currentMainPlanId = 0;

    // For this field and the country id below, 0 means nothing is pending, while the plan option
    // and group further down use an empty optional for that.
    qint64 m_pendingPlanType = 0;
    qint64 m_pendingCountryId = 0;
    QString m_pendingInvoiceUuid;
    bool m_isCheckingPendingPayment = false;
    // A full copy of the model, not an index or pointer into m_subscriptionGroups, so the
    // remembered choice stays valid after the groups are replaced. The group below is held the
    // same way.
    std::optional<SubscriptionOptionModel> m_pendingPlanOption;
    std::optional<SubscriptionGroupModel> m_pendingPlanGroup;
    int optionsRequestSeq = 0;

    // Last keys seen by the reactions.
    QString m_groupTextsKey;
    QString m_plansKey;
    // Starting at false means a first reading of false is no change; the first true is the one
    // that counts as new.
    bool m_lastInit = false;
    // Starts at -1 so that a first reading of 0 already differs from it and is treated as new.
    int m_lastSidebar = -1;
    QString m_optionsKey;
    // Held as a member so that a delay in progress can still be reached after the method that
    // started it has returned.
    TimerHandle m_optionsDelay;
    QString m_languageKey;
};

}  // namespace tavix
