#pragma once

#include "tavix_app/l10n/app_localizations.h"

#include <QObject>
#include <QStringView>
#include <QtQml/qqmlregistration.h>

namespace tavix::PriorityFeedback {
Q_NAMESPACE
QML_ELEMENT

// The priority of a support ticket; `empty` is nothing chosen.
enum Value { low, medium, high, critical, empty };
Q_ENUM_NS(Value)

// The number a new ticket sends under "priority".
constexpr int priority(Value value)
{
    switch (value) {
    case low: return 1;
    case medium: return 2;
    case high: return 3;
    case critical: return 4;
    case empty: return 0;
    }
    return 0;
}

// The fixed English label.
constexpr QStringView label(Value value)
{
    switch (value) {
    case low: return u"Low";
    case medium: return u"Medium";
    case high: return u"High";
    case critical: return u"Critical";
    case empty: return u"";
    }
    return {};
}

constexpr bool isEmpty(Value value) { return value == empty; }

QString fetchName(Value value, const AppLocalizations& l10n);
QString toString(Value value);

}  // namespace tavix::PriorityFeedback
