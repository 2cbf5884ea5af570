/*
 * Turns a ticket's priority number into a fixed opaque colour; numbers without a case of their own
 * share the default.
 */
#include "tavix_app/app/settings/tickets_view_state.h"

namespace tavix {

QColor TicketsViewState::getPriorityColor(qint64 priority)
{
    switch (priority) {
    case 2: return QColor::fromRgba(0xFF60C37F);
    case 3: return QColor::fromRgba(0xFFD7AA35);
    case 4: return QColor::fromRgba(0xFFF44336);
    default: return QColor::fromRgba(0xFF434363);
    }
}

}  // namespace tavix
