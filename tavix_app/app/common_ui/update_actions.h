#pragma once

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace tavix {

class DialogSession;
class VersionCheckService;

// What the update dialog and the update page do: put the offered version off, open the store.
// Created by the view; by default it uses the locator's version check.
class UpdateActions : public QObject {
    Q_OBJECT
    QML_ELEMENT

public:
    explicit UpdateActions(QObject* parent = nullptr);
    UpdateActions(std::shared_ptr<VersionCheckService> service, QObject* parent = nullptr);

    // "version+build" when the check gave a build number, else the version; "" for anything else.
    Q_INVOKABLE static QString versionLabel(const QVariant& versionCheckData);

    // Each closes the given dialog afterwards when it is still shown (none for the page).
    Q_INVOKABLE void later(const QString& label, QObject* dialog);
    Q_INVOKABLE void update(QObject* dialog);

    // The running actions (tests await them).
    QCoro::Task<> _later(QString label, QPointer<DialogSession> dialog);
    QCoro::Task<> _update(QPointer<DialogSession> dialog);

private:
    std::shared_ptr<VersionCheckService> m_service;
};

}  // namespace tavix
