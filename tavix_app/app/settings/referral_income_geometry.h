#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>

namespace tavix {

// Where the referral income popover stands: below the anchor's bottom centre, its right edge 36
// to the right of it, kept inside the window, its arrow pointing up at the anchor.
struct ReferralIncomeGeometry {
    double x = 0;
    double y = 0;
    double width = 0;
    double arrowOffset = 0;  // from the popover's left edge
    double maxHeight = 0;

    // `anchor` in window coordinates; `topInset` and `bottomInset` are the window's system insets.
    static ReferralIncomeGeometry compute(QSizeF window, double topInset, double bottomInset, QRectF anchor);
    // The middle of the anchor's bottom edge.
    static QPointF anchorPoint(QRectF anchor);

    bool operator==(const ReferralIncomeGeometry&) const = default;
};

}  // namespace tavix
