#pragma once

#include "tavix_app/route_scope.h"

#include <QPointer>

namespace tavix {

class BillingHook;

// The scope of the main shell: built when its first page is shown, with the stores of the
// signed-in part of the client, in their fixed order.
class MainShellScope final : public RouteScope {
    Q_OBJECT
    Q_PROPERTY(QString emailAfterRegistration READ emailAfterRegistration CONSTANT)
    Q_PROPERTY(bool isNotBackground READ isNotBackground NOTIFY isNotBackgroundChanged)
public:
    static inline const QString shellKey = QStringLiteral("main");

    MainShellScope(const RouteState& state, BillingHook* billing, QObject* parent = nullptr);

    const QString& emailAfterRegistration() const { return m_emailAfterRegistration; }
    bool isNotBackground() const { return m_isNotBackground; }

    void onLocationShown(const RouteState& state) override;

signals:
    void isNotBackgroundChanged();

private:
    QString m_emailAfterRegistration;
    bool m_isNotBackground = false;
};

}  // namespace tavix
