/*
 * Matches the whole text against one address pattern, compiled on first use and then reused.
 */
#include "shared/utils/string_validator.h"

#include <QRegularExpression>

namespace tavix {

namespace {

const QRegularExpression& strictEmailRegex()
{
    // The lookaheads refuse a doubled dot and a domain that starts with a hyphen.
    static const QRegularExpression regex(QStringLiteral(
        R"(^(?!.*\.\.)[a-zA-Z0-9](?:[a-zA-Z0-9._%+-]{0,63}[a-zA-Z0-9])?@(?!-)[a-zA-Z0-9-]+(?<!-)(?:\.[a-zA-Z]{2,})+\z)"));
    return regex;
}

}  // namespace

bool StringValidator::validateEmail(const QString& text)
{
    return strictEmailRegex().match(text).hasMatch();
}

}  // namespace tavix
