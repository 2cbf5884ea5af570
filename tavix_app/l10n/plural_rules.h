#pragma once

#include <QString>
#include <QStringView>

#include <optional>

namespace tavix::l10n {

// Plural forms a message may carry, named as in the tables.
enum class PluralForm { zero, one, two, few, many, other };

// A set of forms, one bit per form.
using PluralForms = unsigned;
constexpr PluralForms pluralFormBit(PluralForm form) { return 1u << static_cast<unsigned>(form); }

QString pluralFormName(PluralForm form);
std::optional<PluralForm> pluralFormFromName(QStringView name);

// The CLDR category of a whole number in a language ("de", "ru", ...); other languages use "other".
PluralForm pluralCategory(QStringView language, qint64 n);

// The forms a table of that language may carry: zero, one and other in every language, plus the
// language's own categories.
PluralForms allowedPluralForms(QStringView language);

// The form used for n among those a message has (other is always there): 0 and 1 take zero and one
// in every language, then the language's category decides; two falls back to few; a missing form
// gives other.
PluralForm selectPluralForm(QStringView language, qint64 n, PluralForms present);

}  // namespace tavix::l10n
