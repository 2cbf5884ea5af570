#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QString>

#include <memory>

#include "daemon.grpc.pb.h"
#include "singbox_desktop.grpc.pb.h"

namespace tavix::bench {

// The baseline of a VPN connect: the product's REST, process and gRPC calls, one after the other,
// with plain Qt and the generated stubs, against the stand-in service and an installed daemon.
class RawClient {
public:
    // `order` is the body of the tunnel order ("/network/start").
    RawClient(QString apiBase, const QList<QSslCertificate>& ca, QString daemonPath, const QString& daemonAddress,
              QJsonObject order);

    // Signs in and keeps the token for the calls after; false when no token came.
    bool signIn(const QString& user, const QString& password);

    QByteArray http(const QByteArray& method, const QString& url, const QJsonObject& body = {}, bool authorized = true);
    QByteArray api(const QByteArray& method, const QString& path, const QJsonObject& body = {});

    // The tunnel order's subscription URL.
    QString order();
    void permission();
    daemon::ServiceStatus::Type state();
    void check(const QByteArray& config);
    void startService(const QByteArray& config);
    // The daemon's service stopped and idle, and the tunnel order ended.
    void stop();

    // The whole connect, in the product's order.
    void connect();
    // Download, check and start alone, for an order made beforehand.
    void startOnly(const QString& subUrl);

private:
    std::unique_ptr<singbox_desktop::ControlService::Stub> control();

    QString m_apiBase;
    QString m_daemonPath;
    QJsonObject m_order;
    QString m_token;
    std::shared_ptr<grpc::Channel> m_channel;
    QNetworkAccessManager m_network;
    QSslConfiguration m_tls;
};

}  // namespace tavix::bench
