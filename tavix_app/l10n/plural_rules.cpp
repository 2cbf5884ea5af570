/*
 * Picks the plural text a message uses for a whole number. selectPluralForm tries the exact zero
 * and one texts first, then takes the language's category from pluralCategory and narrows it to
 * what the message carries. Sets of forms travel as bit masks, and nothing here keeps state
 * between calls.
 */
#include "tavix_app/l10n/plural_rules.h"

#include <array>

namespace tavix::l10n {

namespace {

// Indexed by the enum's value, and pluralFormFromName casts the index back, so the order must stay
// that of PluralForm.
constexpr std::array<const char16_t*, 6> kNames = {u"zero", u"one", u"two", u"few", u"many", u"other"};

bool has(PluralForms set, PluralForm form) { return (set & pluralFormBit(form)) != 0; }

}  // namespace

QString pluralFormName(PluralForm form)
{
    return QString::fromUtf16(kNames[static_cast<std::size_t>(form)]);
}

std::optional<PluralForm> pluralFormFromName(QStringView name)
{
    for (std::size_t i = 0; i < kNames.size(); ++i) {
        if (name == QStringView(kNames[i]))
            return static_cast<PluralForm>(i);
    }
    return std::nullopt;
}

PluralForm pluralCategory(QStringView language, qint64 n)
{
    const qint64 i = n < 0 ? -n : n;
    if (language == u"ru") {
        const qint64 mod10 = i % 10;
        const qint64 mod100 = i % 100;
        // 21 gives one, but 11 fails the second test and ends as many.
        if (mod10 == 1 && mod100 != 11)
            return PluralForm::one;
        // 22 gives few; 12 to 14 are excluded and give many, like 0, 5 and 20.
        if (mod10 >= 2 && mod10 <= 4 && (mod100 < 12 || mod100 > 14))
            return PluralForm::few;
        return PluralForm::many;
    }
    if (language == u"fr") {
        if (i == 0 || i == 1)
            return PluralForm::one;
        return i % 1000000 == 0 ? PluralForm::many : PluralForm::other;
    }
    if (language == u"es") {
        if (i == 1)
            return PluralForm::one;
        // 0 is also a multiple of 1000000, so it is ruled out first and gives other; 2000000 gives
        // many.
        return i != 0 && i % 1000000 == 0 ? PluralForm::many : PluralForm::other;
    }
    if (language == u"de" || language == u"en" || language == u"tr")
        return i == 1 ? PluralForm::one : PluralForm::other;
    return PluralForm::other;
}

PluralForms allowedPluralForms(QStringView language)
{
    PluralForms forms = pluralFormBit(PluralForm::zero) | pluralFormBit(PluralForm::one)
        | pluralFormBit(PluralForm::other);
    if (language == u"ru")
        forms |= pluralFormBit(PluralForm::few) | pluralFormBit(PluralForm::many);
    else if (language == u"fr" || language == u"es")
        forms |= pluralFormBit(PluralForm::many);
    return forms;
}

PluralForm selectPluralForm(QStringView language, qint64 n, PluralForms present)
{
    if (n == 0 && has(present, PluralForm::zero))
        return PluralForm::zero;
    // Only n itself counts here: -1 skips this test and reaches its form through the category,
    // which ignores the sign.
    if (n == 1 && has(present, PluralForm::one))
        return PluralForm::one;
    PluralForm category = pluralCategory(language, n);
    if (category == PluralForm::two && !has(present, PluralForm::two))
        category = PluralForm::few;
    // Russian 3 is few; a message with just one and other gets other.
    return has(present, category) ? category : PluralForm::other;
}

}  // namespace tavix::l10n
