#include "tavix_app/resources/typography_config.h"

#include <QHash>
#include <QMetaEnum>
#include <QRegularExpression>

namespace tavix {

namespace {

using Table = QHash<TypographyConfig::TypographyToken, AppFontMetrics>;

Table sizeFromName()
{
    Table table;
    const QMetaEnum tokens = QMetaEnum::fromType<TypographyConfig::TypographyToken>();
    static const QRegularExpression number(QStringLiteral("\\d+"));
    for (int i = 0; i < tokens.keyCount(); ++i) {
        const QString name = QString::fromLatin1(tokens.key(i));
        const double size = number.match(name).captured().toDouble();
        table.insert(static_cast<TypographyConfig::TypographyToken>(tokens.value(i)), AppFontMetrics{size});
    }
    return table;
}

const QHash<AppFormFactor, Table>& config()
{
    static const QHash<AppFormFactor, Table> byFormFactor = [] {
        const Table shared = sizeFromName();
        return QHash<AppFormFactor, Table>{{AppFormFactor::phone, shared}, {AppFormFactor::desktop, shared}};
    }();
    return byFormFactor;
}

}  // namespace

AppFontMetrics TypographyConfig::resolve(TypographyToken token)
{
    const AppFormFactor formFactor =
        AppPlatformConfig::formFactor() == AppFormFactor::desktop ? AppFormFactor::desktop : AppFormFactor::phone;
    return config().value(formFactor).value(token);
}

bool TypographyConfig::tokenByName(const QString& name, TypographyToken* token)
{
    bool ok = false;
    const int value = QMetaEnum::fromType<TypographyToken>().keyToValue(name.toLatin1().constData(), &ok);
    if (ok) {
        *token = static_cast<TypographyToken>(value);
    }
    return ok;
}

}  // namespace tavix
