/*
 * Presents the home page's values to QML as properties, while the page hands in the four stores
 * through writable ones. The getters return cached members or a simple test on them, so reading a
 * binding never starts a computation. A new value therefore reaches the page only once its member
 * is written and the NOTIFY signal of its group is raised. The stores are held weakly and can
 * vanish at any time, whereas the timer service is a plain reference that must outlive the model.
 */
#pragma once

#include "tavix_app/app/home/connect_arc_animator.h"
#include "tavix_app/app/home/outbound_picker_model.h"

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

namespace tavix {

// Forward declarations are enough for the pointers below. A source file that casts to a store or
// calls into it has to include that store's own header.
class CatalogStore;
class LocaleStore;
class StoreObserver;
class UserStore;
class VpnStore;

// What the home page shows, kept current from the shell's stores; the page lays it out and
// acts through the stores.
class HomeModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QObject* vpnStore READ vpnStoreObject WRITE setVpnStore NOTIFY storesChanged)
    Q_PROPERTY(QObject* userStore READ userStoreObject WRITE setUserStore NOTIFY storesChanged)
    Q_PROPERTY(QObject* catalogStore READ catalogStoreObject WRITE setCatalogStore NOTIFY storesChanged)
    Q_PROPERTY(QObject* localeStore READ localeStoreObject WRITE setLocaleStore NOTIFY storesChanged)
    Q_PROPERTY(QString autoTitle READ autoTitle WRITE setAutoTitle NOTIFY autoTitleChanged)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY pageStateChanged)
    Q_PROPERTY(bool hasContent READ hasContent NOTIFY pageStateChanged)
    Q_PROPERTY(bool hasLocation READ hasLocation NOTIFY locationChanged)
    Q_PROPERTY(QString countryCode READ countryCode NOTIFY locationChanged)
    Q_PROPERTY(QString ip READ ip NOTIFY locationChanged)
    Q_PROPERTY(QString countryName READ countryName NOTIFY locationChanged)
    Q_PROPERTY(bool isOwnAddress READ isOwnAddress NOTIFY locationChanged)
    Q_PROPERTY(QString statusKey READ statusKey NOTIFY statusChanged)
    Q_PROPERTY(QColor statusColor READ statusColor NOTIFY statusChanged)
    Q_PROPERTY(bool showsTraffic READ showsTraffic NOTIFY trafficChanged)
    Q_PROPERTY(double trafficFraction READ trafficFraction NOTIFY trafficChanged)
    Q_PROPERTY(QString usedMegabytes READ usedMegabytes NOTIFY trafficChanged)
    Q_PROPERTY(QString limitMegabytes READ limitMegabytes NOTIFY trafficChanged)
    Q_PROPERTY(QString cardFlag READ cardFlag NOTIFY cardChanged)
    Q_PROPERTY(bool cardShowsGlobe READ cardShowsGlobe NOTIFY cardChanged)
    Q_PROPERTY(QString cardTitle READ cardTitle NOTIFY cardChanged)
    Q_PROPERTY(bool isConnected READ isConnected NOTIFY statusChanged)
    Q_PROPERTY(bool pickerShown READ pickerShown NOTIFY pickerChanged)
    Q_PROPERTY(int pickerIndex READ pickerIndex NOTIFY pickerChanged)
    Q_PROPERTY(QStringList pickerLabels READ pickerLabels NOTIFY pickerLabelsChanged)
    Q_PROPERTY(QStringList pickerTags READ pickerTags NOTIFY pickerChanged)
    Q_PROPERTY(tavix::ConnectArcAnimator* arc READ arc NOTIFY storesChanged)
    Q_PROPERTY(tavix::OutboundPickerModel* picker READ picker NOTIFY storesChanged)
public:
    // QML sees the three states through two booleans: empty is the case where isLoading and
    // hasContent are both false. They cannot both be true, because each tests the same member.
    enum class PageState { loading, empty, content };
    Q_ENUM(PageState)

    // The timers default to the service locator's.
    explicit HomeModel(QObject* parent = nullptr);
    // The reference is kept for the model's lifetime, so the service passed here has to be
    // destroyed after the model.
    HomeModel(TimerService& timers, QObject* parent = nullptr);
    ~HomeModel() override;

    // Returned as QObject* because the store types are incomplete here. The conversion needs the
    // full class, which is why these getters have no inline body like the ones below.
    QObject* vpnStoreObject() const;
    QObject* userStoreObject() const;
    QObject* catalogStoreObject() const;
    QObject* localeStoreObject() const;
    // The parameter admits any QObject, so narrowing it to the concrete store has to happen at run
    // time, with null as a possible outcome.
    void setVpnStore(QObject* store);
    void setUserStore(QObject* store);
    void setCatalogStore(QObject* store);
    void setLocaleStore(QObject* store);
    const QString& autoTitle() const { return m_autoTitle; }
    void setAutoTitle(const QString& title);

    PageState pageState() const { return m_pageState; }
    bool isLoading() const { return m_pageState == PageState::loading; }
    bool hasContent() const { return m_pageState == PageState::content; }
    // Needs both the code and the name: a code of "DE" with no name gives false. The address is
    // not part of the test, so ip can be empty while this is true.
    bool hasLocation() const { return !m_countryCode.isEmpty() && !m_countryName.isEmpty(); }
    const QString& countryCode() const { return m_countryCode; }
    const QString& ip() const { return m_ip; }
    const QString& countryName() const { return m_countryName; }
    bool isOwnAddress() const { return m_isOwnAddress; }
    const QString& statusKey() const { return m_statusKey; }
    const QColor& statusColor() const { return m_statusColor; }
    bool showsTraffic() const { return m_showsTraffic; }
    double trafficFraction() const { return m_trafficFraction; }
    const QString& usedMegabytes() const { return m_usedMegabytes; }
    const QString& limitMegabytes() const { return m_limitMegabytes; }
    const QString& cardFlag() const { return m_cardFlag; }
    bool cardShowsGlobe() const { return m_cardShowsGlobe; }
    const QString& cardTitle() const { return m_cardTitle; }
    bool isConnected() const { return m_isConnected; }
    bool pickerShown() const { return m_pickerShown; }
    int pickerIndex() const { return m_pickerIndex; }
    const QStringList& pickerLabels() const { return m_pickerLabels; }
    const QStringList& pickerTags() const { return m_pickerTags; }
    // Null until the parts are made, so a binding that goes through arc or picker has to cope with
    // null. Both are announced by storesChanged, which must follow any replacement of these
    // pointers.
    ConnectArcAnimator* arc() const { return m_arc; }
    OutboundPickerModel* picker() const { return m_picker; }

    // The connect button: connects or disconnects by the state.
    Q_INVOKABLE void tapConnect();
    Q_INVOKABLE void chooseOutbound(int index);
    Q_INVOKABLE void refreshOutbounds();

signals:
    // Shared by the four stores, arc and picker: replacing one store makes QML read all six
    // properties again.
    void storesChanged();
    // One signal per group of values that change together, raised only when one of them did:
    // a state change re-evaluates the page's bindings on the status, not on the traffic.
    void autoTitleChanged();
    void pageStateChanged();
    void locationChanged();
    // Covers isConnected as well as the status key and colour, so a change in any of the three has
    // to raise it.
    void statusChanged();
    void trafficChanged();
    void cardChanged();
    void pickerChanged();
    // The picker rebuilds its segments on it.
    void pickerLabelsChanged();

private:
    void rebuildVpnParts();
    void recompute();
    void compute();

    // Not owned, and as a reference it can be neither null nor rebound after construction.
    TimerService& m_timers;
    // Each QPointer turns null by itself when its store is destroyed. The stores are not owned, so
    // every use has to test for null first, even after a successful set.
    QPointer<VpnStore> m_vpn;
    QPointer<UserStore> m_user;
    QPointer<CatalogStore> m_catalog;
    QPointer<LocaleStore> m_locale;
    QString m_autoTitle;
    // The one raw pointer here without an initializer: every constructor has to set it before
    // anything reads it.
    StoreObserver* m_observer;
    // Unlike the QPointers above, these two do not clear themselves. Whoever deletes the objects
    // has to reset the pointers as well, or the getters would hand QML a dangling address.
    ConnectArcAnimator* m_arc = nullptr;
    OutboundPickerModel* m_picker = nullptr;

    // Starts as loading, so before the first computation the page shows neither content nor the
    // empty state.
    PageState m_pageState = PageState::loading;
    QString m_countryCode;
    QString m_ip;
    QString m_countryName;
    bool m_isOwnAddress = false;
    QString m_statusKey;
    // An invalid colour until the first value is written, as a default QColor has no colour set.
    QColor m_statusColor;
    bool m_showsTraffic = false;
    double m_trafficFraction = 0.0;
    QString m_usedMegabytes;
    QString m_limitMegabytes;
    QString m_cardFlag;
    bool m_cardShowsGlobe = false;
    QString m_cardTitle;
    bool m_isConnected = false;
    bool m_pickerShown = false;
    // Zero is also the value while there are no entries, so the index means something only
    // together with pickerShown.
    int m_pickerIndex = 0;
    QStringList m_pickerLabels;
    QStringList m_pickerTags;
};

}  // namespace tavix
