#include "tavix_app/app/settings/referral_income_geometry.h"

#include <algorithm>

namespace tavix {

QPointF ReferralIncomeGeometry::anchorPoint(QRectF anchor)
{
    return {anchor.left() + anchor.width() / 2, anchor.top() + anchor.height()};
}

ReferralIncomeGeometry ReferralIncomeGeometry::compute(QSizeF window, double topInset, double bottomInset, QRectF anchor)
{
    const QPointF a = anchorPoint(anchor);
    const double W = window.width();
    const double H = window.height();
    // Bounds may cross in a tiny window: the lower bound wins, as with a clamp to [low, max(low, high)].
    const auto keep = [](double value, double low, double high) { return std::max(low, std::min(value, std::max(low, high))); };
    ReferralIncomeGeometry g;
    g.width = std::min(W - 32, 400.0);
    g.x = keep(a.x() - g.width + 36, 16, W - g.width - 16);
    g.y = keep(a.y() + 10, topInset + 8, std::max(topInset + 8, H - bottomInset - 180));
    g.arrowOffset = keep(a.x() - g.x - 10, 20, g.width - 40);
    g.maxHeight = std::max(H - g.y - bottomInset - 16, 100.0);
    return g;
}

}  // namespace tavix
