/*
 * Declares a list model that joins three stores into rows a view can read by role. The central
 * step is the static rows(), which turns a plain Inputs value into Row values and so needs neither
 * a store nor a model instance. m_rows holds the current result, which C++ code reads through
 * currentRows() and views through the QAbstractListModel overrides. The two shows flags sit beside
 * the rows and are announced by stateChanged, while a change of store has its own signal.
 */
#pragma once

#include "domain/src/entity/server_model.h"
#include "domain/src/entity/speedtest_model.h"
#include "tavix_app/resources/level_connected_vpn.h"

#include <QAbstractListModel>
#include <QMap>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

namespace tavix {

class LocaleStore;
class StoreObserver;
class UserStore;
class VpnStore;

// The servers list as one flat list: a title row before each non-empty section (VIP, free,
// premium), then its servers with their speed level, border and enabled state.
class ServerRowsModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QObject* vpnStore READ vpnStoreObject WRITE setVpnStore NOTIFY storesChanged)
    Q_PROPERTY(QObject* userStore READ userStoreObject WRITE setUserStore NOTIFY storesChanged)
    Q_PROPERTY(QObject* localeStore READ localeStoreObject WRITE setLocaleStore NOTIFY storesChanged)
    Q_PROPERTY(bool showsPlaceholder READ showsPlaceholder NOTIFY stateChanged)
    Q_PROPERTY(bool showsEmpty READ showsEmpty NOTIFY stateChanged)
public:
    enum class Section { vip, free, premium };
    Q_ENUM(Section)

    enum Role { isTitleRole = Qt::UserRole + 1, sectionRole, serverIdRole, countryCodeRole, nameRole, isFavouriteRole,
                speedLevelRole, isSelectedRole, isEnabledRole };

    struct Inputs {
        QList<ServerModel> vip;
        QList<ServerModel> free;
        QList<ServerModel> premium;
        // Keyed by text while server ids are qint64, so speedLevel() has to bridge the two forms
        // when it looks up a server.
        QMap<QString, SpeedtestModel> speedTests;
        qint64 selectedId = 0;
        bool isAutoServerSelected = false;
        bool isAutoConnecting = false;
        bool isUserPlanFree = false;
        QString language;
    };

    struct Row {
        bool isTitle = false;
        Section section = Section::free;
        ServerModel server;
        LevelConnectedVpn::Value speedLevel = LevelConnectedVpn::empty;
        bool isSelected = false;
        bool isEnabled = true;

        // Compares every field, so ServerModel needs an operator== of its own. A field added to
        // Row joins the comparison by itself.
        bool operator==(const Row&) const = default;
    };

    explicit ServerRowsModel(QObject* parent = nullptr);

    QObject* vpnStoreObject() const;
    QObject* userStoreObject() const;
    QObject* localeStoreObject() const;
    void setVpnStore(QObject* store);
    void setUserStore(QObject* store);
    void setLocaleStore(QObject* store);
    bool showsPlaceholder() const { return m_showsPlaceholder; }
    bool showsEmpty() const { return m_showsEmpty; }

    static LevelConnectedVpn::Value speedLevel(const QMap<QString, SpeedtestModel>& tests, qint64 serverId);
    // Takes no server, so the answer holds for a whole section at once.
    static bool isRowEnabled(Section section, bool isAutoConnecting, bool isUserPlanFree);
    static QList<Row> rows(const Inputs& in);

    void setInputs(const Inputs& in);
    const QList<Row>& currentRows() const { return m_rows; }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void storesChanged();
    void stateChanged();

private:
    void observeVpnStore(bool observe);
    void recompute();

    StoreObserver* m_observer;
    // The model does not own the stores. Each QPointer turns null when its store is destroyed, so
    // test it before use.
    QPointer<VpnStore> m_vpn;
    QPointer<UserStore> m_user;
    QPointer<LocaleStore> m_locale;
    // Starts true with m_showsEmpty false, so a new model does not claim that the list is empty.
    bool m_showsPlaceholder = true;
    bool m_showsEmpty = false;
    QList<Row> m_rows;
    QString m_language;
};

}  // namespace tavix
