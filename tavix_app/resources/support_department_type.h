#pragma once

#include "tavix_app/l10n/app_localizations.h"

#include <QObject>
#include <QStringView>
#include <QtQml/qqmlregistration.h>

namespace tavix::SupportDepartmentType {
Q_NAMESPACE
QML_ELEMENT

// The department of a support ticket; `empty` is nothing chosen.
enum Value { support, refund, recommendation, administration, empty };
Q_ENUM_NS(Value)

// The number a new ticket sends under "department".
constexpr int department(Value type)
{
    switch (type) {
    case support: return 1;
    case refund: return 2;
    case recommendation: return 3;
    case administration: return 4;
    case empty: return 0;
    }
    return 0;
}

// The fixed English label.
constexpr QStringView label(Value type)
{
    switch (type) {
    case support: return u"Support";
    case refund: return u"Refund";
    case recommendation: return u"Recommendation";
    case administration: return u"Select department";
    case empty: return u"";
    }
    return {};
}

constexpr bool isEmpty(Value type) { return type == empty; }

QString fetchName(Value type, const AppLocalizations& l10n);
QString toString(Value type);

}  // namespace tavix::SupportDepartmentType
