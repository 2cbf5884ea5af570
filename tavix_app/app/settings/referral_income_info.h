#pragma once

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>

namespace tavix {

// Opens the popover that tells how referral earnings are withdrawn, below an anchor control:
//
//     ReferralIncomeInfo.showReferralIncomeInfo(infoIcon)
//
// It returns the popover, whose `closed` signal ends it, or null when the anchor is not laid out
// in a window (nothing is shown then).
class ReferralIncomeInfo : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using OpenUrl = std::function<void(const QString&)>;

    explicit ReferralIncomeInfo(QObject* parent = nullptr);

    Q_INVOKABLE QObject* showReferralIncomeInfo(QQuickItem* anchor);
    // The popover's account button: the popover is closed first.
    Q_INVOKABLE void openAccount(const QString& link);

    // Tests replace the browser.
    static void setOpenUrlForTests(OpenUrl open);

private:
    QPointer<QObject> m_shown;
};

}  // namespace tavix
