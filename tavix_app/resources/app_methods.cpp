/*
 * Checks passwords, tidies currency codes and computes the desktop panel size. Nothing is stored,
 * but the size reads AppPlatformConfig, so its init must have run.
 */
#include "tavix_app/resources/app_methods.h"

#include "tavix_app/resources/app_platform_config.h"

namespace tavix::app_methods {

QString validatePassword(const QString& password)
{
    if (password.isEmpty()) {
        return QStringLiteral("emptyField");
    }
    // Counts UTF-16 units, so an emoji may count as two. Lengths 8 and 30 pass; 7 and 31 fail.
    const qsizetype length = password.size();
    if (length < minPasswordLength || length > maxPasswordLength) {
        return QStringLiteral("passwordError");
    }
    return {};
}

QString displayCurrencyCode(const QString& code)
{
    const QString trimmed = code.trimmed();
    return trimmed.isEmpty() ? QStringLiteral("EUR") : trimmed;
}

QSizeF fetchSizeChapterDesktop(const QSizeF& windowSize)
{
    const QMarginsF padding = AppPlatformConfig::generalConstants().shellPadding;
    const double sideBar =
        AppPlatformConfig::isDesktop() ? AppPlatformConfig::desktopSideBarWidth : AppPlatformConfig::otherSideBarWidth;
    const double panelGap = AppPlatformConfig::generalConstants().panelGap;
    // Two equal columns share the rest: 1200 wide, less a 200 side bar, 10 padding per side and a
    // 20 gap, gives 480.
    const double width = (windowSize.width() - (sideBar + padding.left() + padding.right() + panelGap)) / 2;
    const double height = windowSize.height() - (padding.top() + padding.bottom());
    return {width, height};
}

}  // namespace tavix::app_methods
