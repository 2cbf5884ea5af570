/*
 * Creates the referral income popover from QML beside an anchor item and hands its account link on
 * to whatever opens links. A show request checks the anchor, computes the geometry once, creates
 * the component with that geometry and the stores from the service locator, and only then retires
 * the popover shown before. The popover receives this object as `info`, so its QML can call
 * openAccount. The opener set for tests is shared by the whole process; while it is empty, the
 * link goes to MainService in a spawned coroutine.
 */
#include "tavix_app/app/settings/referral_income_info.h"

#include "shared/async/spawn.h"
#include "shared/config/service_locator.h"
#include "tavix_app/app/app_config/app_config_store.h"
#include "tavix_app/app/endpoints/endpoint_store.h"
#include "tavix_app/app/logic/main_service.h"
#include "tavix_app/app/settings/referral_income_geometry.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

namespace tavix {

namespace {

ReferralIncomeInfo::OpenUrl& openUrlOverride()
{
    // Built on first use, so it does not depend on the initialization order of other statics.
    static ReferralIncomeInfo::OpenUrl open;
    return open;
}

template <typename T>
QObject* fromLocator()
{
    auto& locator = serviceLocator();
    // An unregistered store becomes a null property instead of a failed lookup. The raw pointer
    // gives the popover no share in the store's ownership.
    return locator.isRegistered<T>() ? locator.get<T>().get() : nullptr;
}

// Both parameters are taken by value, so the coroutine frame keeps the service and the link alive
// until the awaited call ends.
QCoro::Task<> openInBrowser(std::shared_ptr<MainService> main, QString link)
{
    co_await main->openExternalUrl(std::move(link));
}

}  // namespace

ReferralIncomeInfo::ReferralIncomeInfo(QObject* parent) : QObject(parent) {}

void ReferralIncomeInfo::setOpenUrlForTests(OpenUrl open)
{
    openUrlOverride() = std::move(open);
}

QObject* ReferralIncomeInfo::showReferralIncomeInfo(QQuickItem* anchor)
{
    QQmlEngine* engine = anchor ? qmlEngine(anchor) : nullptr;
    QQuickWindow* window = anchor ? anchor->window() : nullptr;
    if (!engine || !window || !anchor->isVisible() || anchor->width() <= 0 || anchor->height() <= 0) {
        return nullptr;
    }
    const QRectF box = anchor->mapRectToScene(QRectF(0, 0, anchor->width(), anchor->height()));
    const QSizeF size = window->contentItem()->size();
    const ReferralIncomeGeometry g = ReferralIncomeGeometry::compute(size, 0, 0, box);

    QQmlComponent component(engine);
    component.setData("import Tavix\nReferralIncomeInfoPopover {}", QUrl(QStringLiteral("qrc:/referral_income_info.qml")));
    if (!component.isReady()) {
        qWarning("ReferralIncomeInfo: %s", qPrintable(component.errorString()));
        return nullptr;
    }
    const QVariantMap properties{{QStringLiteral("popoverX"), g.x},
                                 {QStringLiteral("popoverY"), g.y},
                                 {QStringLiteral("popoverWidth"), g.width},
                                 {QStringLiteral("arrowOffset"), g.arrowOffset},
                                 {QStringLiteral("maxHeight"), g.maxHeight},
                                 {QStringLiteral("appConfigStore"), QVariant::fromValue(fromLocator<AppConfigStore>())},
                                 {QStringLiteral("endpointStore"), QVariant::fromValue(fromLocator<EndpointStore>())},
                                 {QStringLiteral("info"), QVariant::fromValue<QObject*>(this)}};
    auto* popover = qobject_cast<QQuickItem*>(component.createWithInitialProperties(properties, engine->rootContext()));
    if (!popover) {
        return nullptr;
    }
    // Reached only once the new popover exists, so a failed creation leaves the old one on screen.
    // The QPointer is null if that one has already deleted itself.
    if (m_shown) {
        m_shown->deleteLater();  // one at a time
    }
    // Keeps the QML engine's garbage collector from deleting an object that is returned to script.
    // Its life ends with closed(), with a replacement or with the content item that becomes its
    // parent.
    QQmlEngine::setObjectOwnership(popover, QQmlEngine::CppOwnership);
    popover->setParentItem(window->contentItem());
    popover->setParent(window->contentItem());
    popover->setZ(1000);
    popover->forceActiveFocus();
    // closed() is declared in QML and has no C++ member to point to, hence the string-based
    // connect.
    connect(popover, SIGNAL(closed()), popover, SLOT(deleteLater()));
    m_shown = popover;
    return popover;
}

void ReferralIncomeInfo::openAccount(const QString& link)
{
    if (openUrlOverride()) {
        openUrlOverride()(link);
        return;
    }
    auto& locator = serviceLocator();
    if (locator.isRegistered<MainService>()) {
        spawn(openInBrowser(locator.get<MainService>(), link), QStringLiteral("ReferralIncomeInfo.openAccount"));
    }
}

}  // namespace tavix
