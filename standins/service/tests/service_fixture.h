#pragma once
#include "standins/service/src/standin_service.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPair>
#include <QTemporaryDir>
#include <QUrlQuery>
#include <gtest/gtest.h>
#include <memory>

namespace tavix::standin::testing {

struct HttpResult {
    int status = 0;
    QByteArray body;
    QByteArray contentType;
    QList<QPair<QByteArray, QByteArray>> headers;
    QNetworkReply::NetworkError error = QNetworkReply::NoError;

    QJsonObject json() const;
    QJsonArray array() const;
    QString message() const { return json().value(QStringLiteral("message")).toString(); }
    QByteArray header(const QByteArray& name) const;
};

using Headers = QList<QPair<QByteArray, QByteArray>>;
// Query items as plain texts; the fixture percent-encodes each one.
using Query = QList<QPair<QString, QString>>;

// A fresh stand-in (demo data, three bases on free loopback ports) per test, and an HTTPS client
// that trusts only the stand-in's CA.
class ServiceTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    QString api(const QString& path, int base = 0) const;
    QString origin(int base = 0) const;

    QNetworkReply* start(const QByteArray& method, const QString& url, const QByteArray& body = {},
                         const Headers& headers = {});
    HttpResult finish(QNetworkReply* reply);
    HttpResult send(const QByteArray& method, const QString& url, const QByteArray& body = {},
                    const Headers& headers = {});

    // Calls on the API of base 0 with the bearer token, when one is given.
    HttpResult get(const QString& path, const QString& token = {}, const Query& query = {},
                   const Headers& headers = {});
    HttpResult post(const QString& path, const QJsonObject& body, const QString& token = {},
                    const Headers& headers = {});
    HttpResult call(const QByteArray& method, const QString& path, const QString& token,
                    const QByteArray& body = {});
    HttpResult control(const QByteArray& method, const QString& path, const QJsonObject& body = {});

    QString login(const QString& username);
    static QString demoUser();
    static QString otherUser();
    static QString password();

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<StandinService> m_service;
    std::unique_ptr<QNetworkAccessManager> m_network;
};

}  // namespace tavix::standin::testing
