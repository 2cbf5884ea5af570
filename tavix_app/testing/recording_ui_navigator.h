#pragma once

#include "tavix_app/app/common_ui/ui_navigator.h"

#include <QStringList>

namespace tavix::testing {

// Keeps the snack bars and the pushed routes the controls ask for and counts the pops; pushes go
// nowhere.
class RecordingUiNavigator final : public UiNavigator::Handler {
public:
    QStringList snackBars;
    QStringList pushes;
    int pops = 0;
    void push(const QString& route) override { pushes << route; }
    void pop() override { ++pops; }
    void showPlainSnackBar(const QString& text, std::chrono::milliseconds) override { snackBars << text; }
};

}  // namespace tavix::testing
