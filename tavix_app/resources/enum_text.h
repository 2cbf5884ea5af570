#pragma once

#include <QMetaEnum>
#include <QString>

namespace tavix {

// The text form of a member of one of the UI enumerations: the type's name, a dot and the member's
// name ("SidebarItems.home"). The type is the namespace that holds the enum.
template <typename E>
QString enumText(E value)
{
    const QMetaEnum meta = QMetaEnum::fromType<E>();
    const QString scope = QString::fromLatin1(meta.scope());
    return scope.mid(scope.lastIndexOf(u':') + 1) + u'.' + QString::fromLatin1(meta.valueToKey(int(value)));
}

}  // namespace tavix
