#pragma once

#include "shared/testing/support/async_test.h"

#include <QCoro/QCoroProcess>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QRegularExpression>
#include <QSslConfiguration>
#include <QTemporaryDir>
#include <QtTest/QTest>

namespace tavix::testing {
// The data tests have a class of this name too (data/testing): its own inline namespace keeps the
// linker from taking the one's out-of-line members for the other's.
inline namespace app_testing {

// The stand-in service as a child process on free ports, until its "ready" line.
class StandinServiceProcess {
public:
    explicit StandinServiceProcess(const QString& executable)
    {
        m_process.start(executable, {QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--data-dir"), m_dir.path(),
                                     QStringLiteral("--seed"), QStringLiteral("demo")});
        const QString text = await(readUntilReady());
        const auto base = QRegularExpression(QStringLiteral("base: (https://\\S+)")).match(text);
        const auto ca = QRegularExpression(QStringLiteral("CA certificate: (\\S+)")).match(text);
        if (base.hasMatch() && ca.hasMatch()) {
            apiBase = base.captured(1);
            caPath = ca.captured(1);
            QFile file(caPath);
            if (file.open(QIODevice::ReadOnly)) {
                caCertificates = QSslCertificate::fromData(file.readAll());
            }
        }
    }
    ~StandinServiceProcess()
    {
        m_process.kill();
        m_process.waitForFinished(10'000);
    }

    // The uploaded client-log batches, oldest first.
    QJsonArray clientLogs() { return control(QStringLiteral("/control/client_logs")); }
    // The requests the service answered, oldest first.
    QJsonArray requests() { return control(QStringLiteral("/control/requests")); }

    // The mails the service sent (approval and reset links), oldest first.
    QJsonArray mails() { return control(QStringLiteral("/control/mails")); }

    QString apiBase;
    QString caPath;
    QList<QSslCertificate> caCertificates;

    // A control call ("GET", "POST" or "DELETE") on the loopback control API; the answer's document.
    QJsonDocument control(const QByteArray& verb, const QString& path, const QJsonObject& body = {})
    {
        const QUrl url(QString(apiBase).replace(QStringLiteral("/api"), QString()) + path);
        return QJsonDocument::fromJson(send(verb, url, verb == "GET" ? QByteArray() : QJsonDocument(body).toJson()).body);
    }

    struct Answer {
        int status = 0;  // 0: no answer
        QByteArray body;
    };
    // Opens a link the service handed out (the approval link of a mail) as a browser would, trusting
    // the service's CA.
    Answer get(const QUrl& link) { return send("GET", link, {}); }

private:
    Answer send(const QByteArray& verb, const QUrl& url, const QByteArray& body)
    {
        QNetworkAccessManager manager;
        QNetworkRequest request(url);
        QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
        ssl.addCaCertificates(caCertificates);
        request.setSslConfiguration(ssl);
        request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
        QNetworkReply* reply = manager.sendCustomRequest(request, verb, body);
        Answer answer;
        if (QTest::qWaitFor([reply]() { return reply->isFinished(); }, 20'000)) {
            answer.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
            answer.body = reply->readAll();
        }
        reply->deleteLater();
        return answer;
    }

    QJsonArray control(const QString& path)
    {
        return control("GET", path).object().value(QStringLiteral("_items")).toArray();
    }

    QCoro::Task<QString> readUntilReady()
    {
        QByteArray text;
        co_await qCoro(m_process).waitForStarted(30'000);
        while (!text.contains("ready\n")) {
            if (m_process.state() != QProcess::Running || !co_await qCoro(m_process).waitForReadyRead(30'000)) {
                break;
            }
            text += m_process.readAllStandardOutput();
        }
        co_return QString::fromUtf8(text);
    }

    QTemporaryDir m_dir;
    QProcess m_process;
};

}  // namespace app_testing
}  // namespace tavix::testing
