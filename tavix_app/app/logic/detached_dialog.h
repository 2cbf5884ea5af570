#pragma once

#include "tavix_app/app/logic/dialog_session.h"

#include <QString>

namespace tavix {

class NavigationService;

// Shows a dialog whose buttons do all the work, without waiting for it to close. A failure to
// show it (no overlay host yet) is logged under `owner`.
void showDetachedDialog(NavigationService& navigation, DialogRequest request, const QString& owner);

}  // namespace tavix
