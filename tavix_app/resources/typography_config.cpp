/*
 * Derives the font size of each typography token from the token's own name and answers lookups by
 * token or by name. The table is built once from the enum's meta-object, so a new token needs no
 * entry here, only a size in its name.
 */
#include "tavix_app/resources/typography_config.h"

#include <QHash>
#include <QMetaEnum>

#include <cctype>

namespace tavix {

namespace {

using Table = QHash<TypographyConfig::TypographyToken, AppFontMetrics>;

Table sizeFromName()
{
    Table table;
    const QMetaEnum tokens = QMetaEnum::fromType<TypographyConfig::TypographyToken>();
    for (int i = 0; i < tokens.keyCount(); ++i) {
        // The size is the first run of digits in the token's name ("title40Bold" is 40). Read by
        // hand: a regular expression here was compiled on the GUI thread before the first frame.
        const char* first = tokens.key(i);
        // The cast matters because isdigit is undefined for negative char values.
        while (*first != '\0' && !std::isdigit(static_cast<unsigned char>(*first))) {
            ++first;
        }
        const char* last = first;
        while (std::isdigit(static_cast<unsigned char>(*last))) {
            ++last;
        }
        // A name without digits leaves an empty range, which converts to size 0.
        const double size = QByteArray(first, last - first).toDouble();
        table.insert(static_cast<TypographyConfig::TypographyToken>(tokens.value(i)), AppFontMetrics{size});
    }
    return table;
}

const QHash<AppFormFactor, Table>& config()
{
    // Built on the first call and kept for the life of the program; the language makes this
    // initialisation thread-safe.
    static const QHash<AppFormFactor, Table> byFormFactor = [] {
        const Table shared = sizeFromName();
        return QHash<AppFormFactor, Table>{{AppFormFactor::phone, shared}, {AppFormFactor::desktop, shared}};
    }();
    return byFormFactor;
}

}  // namespace

AppFontMetrics TypographyConfig::resolve(TypographyToken token)
{
    // Any form factor other than desktop is looked up as phone, so the outer lookup finds a table.
    const AppFormFactor formFactor =
        AppPlatformConfig::formFactor() == AppFormFactor::desktop ? AppFormFactor::desktop : AppFormFactor::phone;
    // A token value missing from the table yields default metrics with size 0.
    return config().value(formFactor).value(token);
}

bool TypographyConfig::tokenByName(const QString& name, TypographyToken* token)
{
    bool ok = false;
    // The match is exact and case-sensitive: "title40Bold" is found, "Title40Bold" is not.
    const int value = QMetaEnum::fromType<TypographyToken>().keyToValue(name.toLatin1().constData(), &ok);
    // On failure the caller's token keeps its earlier value.
    if (ok) {
        *token = static_cast<TypographyToken>(value);
    }
    return ok;
}

}  // namespace tavix
