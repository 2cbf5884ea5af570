/*
 * Checks the translations from three sides: messages with arguments, the choice of a table by
 * locale, and the constant texts. table() gets one language's table through
 * lookupAppLocalizations(), and constants() reads its properties through the Qt meta-object into a
 * map from key to text, so checks over all keys need no list of getters. Many expected texts are
 * written out in full and compared exactly, so changing such a wording means changing it here too.
 */
#include "tavix_app/l10n/app_localizations_de.h"
#include "tavix_app/l10n/app_localizations_delegate.h"
#include "tavix_app/l10n/app_localizations_en.h"
#include "tavix_app/l10n/app_localizations_es.h"
#include "tavix_app/l10n/app_localizations_fr.h"
#include "tavix_app/l10n/app_localizations_ru.h"
#include "tavix_app/l10n/app_localizations_tr.h"
#include "tavix_app/l10n/lookup_app_localizations.h"
#include "tavix_app/l10n/unsupported_locale_error.h"

#include <QMetaProperty>
#include <QSet>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace tavix;

namespace {

// The order matters: the lookup test compares this list directly with supportedLanguages(). The
// tests that cover all languages loop over it, so a new language joins them by being added here.
const QStringList kLanguages = {u"de"_qs, u"en"_qs, u"es"_qs, u"fr"_qs, u"ru"_qs, u"tr"_qs};
// Comes from a macro, so the expected partner texts follow the value compiled in; the tables must
// be built with the same one.
const QString kSite = QStringLiteral(TAVIX_L10N_SITE);

// The caller owns the table and must keep it alive while calling its messages. A language without
// a table makes the lookup throw.
std::unique_ptr<AppLocalizations> table(const QString& language)
{
    return lookupAppLocalizations(QLocale(language));
}

// Constant texts by key, read through the meta-object as QML reads them.
QHash<QString, QString> constants(const AppLocalizations& t)
{
    QHash<QString, QString> out;
    const QMetaObject* mo = &AppLocalizations::staticMetaObject;
    // Starting at the offset skips inherited properties such as objectName. The meta-object is
    // that of the base class, so the keys are the same for each language, and a property declared
    // only in one language's class would not appear.
    for (int i = mo->propertyOffset(); i < mo->propertyCount(); ++i) {
        const QMetaProperty p = mo->property(i);
        if (QString::fromLatin1(p.name()) != u"localeName")
            out.insert(QString::fromLatin1(p.name()), p.read(&t).toString());
    }
    return out;
}

// One message in one language. The callable picks the message and supplies fixed arguments, so the
// rows of a message share it and differ only in language and expected text.
struct MessageCase {
    const char* language;
    std::function<QString(const AppLocalizations&)> call;
    QString expected;
};

}  // namespace

TEST(AppLocalizations, SevenMessagesInEveryLanguage)
{
    const auto traffic = [](const AppLocalizations& t) { return t.dailyTrafficLimitExceeded(u"500"_qs); };
    const auto firstConnect = [](const AppLocalizations& t) { return t.firstConnectDialogMessage(u"Frankfurt"_qs); };
    const auto partner = [](const AppLocalizations& t) { return t.partnerLinkText(u"AB12"_qs, u"join.example"_qs); };
    // Three takes the ordinary plural in most tables but the "few" form in Russian, "дня"; other
    // counts have a test of their own.
    const auto days = [](const AppLocalizations& t) { return t.subscriptionDaysRemaining(3); };
    const auto extended = [](const AppLocalizations& t) { return t.subscriptionExtendedUntil(u"01.02.2027"_qs); };
    const auto menuInfo = [](const AppLocalizations& t) { return t.subscriptionMenuInfo(u"01.02.2027"_qs, u"Pro"_qs); };
    const auto country = [](const AppLocalizations& t) { return t.switchCountryDialogMessage(u"Japan"_qs); };
    // French puts a no-break space before "?" and ":". It is given by its code because in the
    // source it would look like a plain blank.
    const QString nbsp(QChar(0x00a0));
    // The comparison is exact, down to details that are easy to overlook: the Russian partner text
    // has two blanks before "ref=", the Turkish one starts with a capital "Ref=", and French has a
    // straight apostrophe in "L'accès" but a curved one in "jusqu’au".
    const std::vector<MessageCase> cases = {
        {"de", traffic, u"Tageslimit überschritten (500 MB). Der Zugriff wird morgen wieder aufgenommen."_qs},
        {"en", traffic, u"Daily limit exceeded (500 MB). Access will resume tomorrow."_qs},
        {"es", traffic, u"Límite diario excedido (500 MB). El acceso se reanudará mañana."_qs},
        {"fr", traffic, u"Limite quotidienne dépassée (500 Mo). L'accès reprendra demain."_qs},
        {"ru", traffic, u"Дневной лимит исчерпан (500 МБ). Доступ будет восстановлен завтра."_qs},
        {"tr", traffic, u"Günlük sınır aşıldı (500 MB). Erişim yarın devam edecek."_qs},
        {"de", firstConnect, u"Mit Server Frankfurt verbinden?"_qs},
        {"en", firstConnect, u"Connect to server Frankfurt?"_qs},
        {"es", firstConnect, u"¿Conectarse al servidor Frankfurt?"_qs},
        {"fr", firstConnect, u"Se connecter au serveur Frankfurt"_qs + nbsp + u"?"_qs},
        {"ru", firstConnect, u"Подключиться к серверу Frankfurt?"_qs},
        {"tr", firstConnect, u"Frankfurt sunucusuna bağlanılsın mı?"_qs},
        {"de", partner, u"Sie können Ihren Parameter ref=AB12 oder line=AB12 zu jeder öffentlichen Seite von "_qs + kSite + u" oder join.example hinzufügen."_qs},
        {"en", partner, u"You can add your parameter ref=AB12 or line=AB12 to any public page of "_qs + kSite + u" or join.example."_qs},
        {"es", partner, u"Puede agregar su parámetro ref=AB12 o line=AB12 a cualquier página pública de "_qs + kSite + u" o join.example."_qs},
        {"fr", partner, u"Vous pouvez ajouter votre paramètre ref=AB12 ou line=AB12 à n'importe quelle page publique de "_qs + kSite + u" ou join.example."_qs},
        {"ru", partner, u"Вы можете добавить ваш параметр  ref=AB12 или line=AB12 к любой публичной странице "_qs + kSite + u" или join.example."_qs},
        {"tr", partner, u"Ref=AB12 veya line=AB12 parametrenizi "_qs + kSite + u" veya join.example'un herhangi bir genel sayfasına ekleyebilirsiniz."_qs},
        {"de", days, u"Noch 3 Tage"_qs},
        {"en", days, u"3 days remaining"_qs},
        {"es", days, u"Quedan 3 días"_qs},
        {"fr", days, u"Il reste 3 jours"_qs},
        {"ru", days, u"Осталось 3 дня"_qs},
        {"tr", days, u"3 gün kaldı"_qs},
        {"de", extended, u"Verlängert bis 01.02.2027"_qs},
        {"en", extended, u"Extended until 01.02.2027"_qs},
        {"es", extended, u"Renovada hasta 01.02.2027"_qs},
        {"fr", extended, u"Prolongé jusqu’au 01.02.2027"_qs},
        {"ru", extended, u"Продлено до 01.02.2027"_qs},
        {"tr", extended, u"01.02.2027 tarihine kadar uzatıldı"_qs},
        {"de", menuInfo, u"Pro bis 01.02.2027"_qs},
        {"en", menuInfo, u"Pro until 01.02.2027"_qs},
        {"es", menuInfo, u"Pro hasta el 01.02.2027"_qs},
        {"fr", menuInfo, u"Pro jusqu’au 01.02.2027"_qs},
        {"ru", menuInfo, u"Pro до 01.02.2027"_qs},
        {"tr", menuInfo, u"Pro 01.02.2027 tarihine kadar"_qs},
        {"de", country, u"Das ausgewählte Land ist: Japan"_qs},
        {"en", country, u"The selected country will be: Japan"_qs},
        {"es", country, u"El país seleccionado será: Japan"_qs},
        {"fr", country, u"Le pays sélectionné sera"_qs + nbsp + u": Japan"_qs},
        {"ru", country, u"Будет выбрана страна: Japan"_qs},
        {"tr", country, u"Seçilen ülke şöyle olacaktır: Japan"_qs},
    };
    for (const auto& c : cases) {
        const auto t = table(QString::fromLatin1(c.language));
        EXPECT_EQ(c.call(*t), c.expected) << c.language;
    }
}

TEST(AppLocalizations, AnyValueArgumentsTakeTheirTextForm)
{
    const AppLocalizationsEn en;
    EXPECT_EQ(en.firstConnectDialogMessage(QVariant(42)), u"Connect to server 42?"_qs);
    // The date is the first argument but comes last in the English text; 7.5 is the second
    // argument and opens it.
    EXPECT_EQ(en.subscriptionMenuInfo(u"today"_qs, QVariant(7.5)), u"7.5 until today"_qs);
}

TEST(AppLocalizations, DaysRemainingFollowsThePluralRules)
{
    // One plural form of a language, with counts that must all select it.
    struct Case {
        const char* language;
        std::vector<int> counts;
        QString expectedPattern;  // %1 stands for the count
    };
    // Russian goes by the last digits: 1 but not 11 gives "день", 2 to 4 but not 12 to 14 give
    // "дня", and the rest give "дней". So 21 and 101 go with 1, and 104 with 4, while 111 and 112
    // go with 5. Zero has a text of its own in the tables tested for it.
    const std::vector<Case> cases = {
        {"en", {0}, u"Expires today"_qs},
        {"en", {1}, u"%1 day remaining"_qs},
        {"en", {2, 11, 21}, u"%1 days remaining"_qs},
        {"ru", {0}, u"Истекает сегодня"_qs},
        {"ru", {1, 21, 101}, u"Остался %1 день"_qs},
        {"ru", {2, 4, 22, 104}, u"Осталось %1 дня"_qs},
        {"ru", {5, 11, 12, 14, 20, 25, 111, 112}, u"Осталось %1 дней"_qs},
        {"tr", {0}, u"Bugün sona eriyor"_qs},
        {"tr", {1, 2, 5, 21, 1000000}, u"%1 gün kaldı"_qs},
        {"fr", {1}, u"Il reste %1 jour"_qs},
        {"fr", {2, 1000000}, u"Il reste %1 jours"_qs},
        {"es", {1000000}, u"Quedan %1 días"_qs},
        {"de", {0}, u"Läuft heute ab"_qs},
    };
    for (const auto& c : cases) {
        const auto t = table(QString::fromLatin1(c.language));
        for (int n : c.counts) {
            // The texts for zero hold no %1, and calling arg() on them would only make Qt print a
            // warning. For the others arg() writes plain digits, so a million is expected as
            // 1000000, without separators.
            const QString expected = c.expectedPattern.contains(u"%1") ? c.expectedPattern.arg(n) : c.expectedPattern;
            EXPECT_EQ(t->subscriptionDaysRemaining(n), expected) << c.language << " " << n;
        }
    }
}

TEST(AppLocalizations, LookupUsesTheLanguageCodeOnly)
{
    // A null localeName marks a locale that must be refused. Otherwise it is the bare language
    // that the loaded table reports, such as "de" for de_AT: region and script play no part.
    const struct {
        const char* locale;
        const char* localeName;
    } cases[] = {{"en_GB", "en"}, {"en_US", "en"}, {"de_AT", "de"}, {"es_MX", "es"}, {"fr_CA", "fr"},
                 {"ru_UA", "ru"}, {"tr", "tr"}, {"sr_Latn_RS", nullptr}, {"pt", nullptr}};
    for (const auto& c : cases) {
        const QLocale locale(QString::fromLatin1(c.locale));
        EXPECT_EQ(AppLocalizations::delegate.isSupported(locale), c.localeName != nullptr) << c.locale;
        // Only supported locales are loaded, because the lookup throws for the others.
        if (c.localeName) {
            EXPECT_EQ(AppLocalizations::delegate.load(locale)->localeName(), QString::fromLatin1(c.localeName));
        }
    }
    // Checks the class itself, not just the name it reports. The temporary table lives until the
    // end of the full expression, so the raw pointer is still valid when the cast uses it.
    EXPECT_TRUE(dynamic_cast<AppLocalizationsEn*>(lookupAppLocalizations(QLocale(u"en_GB"_qs)).get()));
    EXPECT_FALSE(AppLocalizations::delegate.shouldReload(AppLocalizations::delegate));
    EXPECT_EQ(AppLocalizationsDelegate::supportedLanguages(), kLanguages);
}

TEST(AppLocalizations, UnsupportedLanguageThrowsWithTheLocaleNamed)
{
    // Caught by hand because the message is checked as well as the type. An exception of another
    // type would leave the test body, which gtest reports as a failure.
    try {
        lookupAppLocalizations(QLocale(u"pt"_qs));
        FAIL() << "no error for pt";
    } catch (const UnsupportedLocaleError& e) {
        // Only the beginning is compared, so the advice that follows the locale name may be
        // reworded freely.
        EXPECT_TRUE(e.message().startsWith(u"AppLocalizations.delegate failed to load unsupported locale \"pt\". "_qs))
            << e.message().toStdString();
    }
}

TEST(AppLocalizations, TextsTheProgramDependsOn)
{
    // Each language is named in its own language, so these texts must be the same in all tables: a
    // German user also sees "Français", not "Französisch".
    const QHash<QString, QString> names = {{u"germany"_qs, u"Deutsch"_qs}, {u"usa"_qs, u"English"_qs},
                                           {u"spain"_qs, u"Español"_qs},   {u"france"_qs, u"Français"_qs},
                                           {u"russia"_qs, u"Русский"_qs},  {u"turkey"_qs, u"Türkçe"_qs}};
    for (const QString& language : kLanguages) {
        // The map is const, so looking up a misspelt key gives an empty string and adds nothing.
        // Two misspelt keys would therefore compare as equal in the pair checks below.
        const auto texts = constants(*table(language));
        SCOPED_TRACE(language.toStdString());
        for (auto it = names.begin(); it != names.end(); ++it)
            EXPECT_EQ(texts[it.key()], it.value()) << it.key().toStdString();
        const bool ru = language == u"ru";
        // Pairs that differ only where a language tells them apart.
        EXPECT_EQ(texts[u"monthFew"_qs] == texts[u"monthMany"_qs], !ru);
        EXPECT_EQ(texts[u"privacyPolicy"_qs] == texts[u"privacyPolicyTitle"_qs], !ru);
        EXPECT_EQ(texts[u"referralEmail"_qs] == texts[u"email"_qs], !ru);
        // Spanish also separates this pair, by gender: "Activo" for the connection, "Activa" for
        // the subscription.
        EXPECT_EQ(texts[u"connectionActive"_qs] == texts[u"subscriptionActive"_qs], !ru && language != u"es");
        // Shown right before a value or after the e-mail address: the blank and the comma are the text's.
        for (const char* key : {"ipAddress", "statusTitle", "yourIpLabel"})
            EXPECT_TRUE(texts[QString::fromLatin1(key)].endsWith(u' ')) << key;
        EXPECT_TRUE(texts[u"passwordWasSendOnEmail"_qs].startsWith(u", "_qs));
        // Only the Russian and English texts end with a line break; the other languages must have
        // none at all.
        EXPECT_EQ(texts[u"youAuthorizedLike"_qs].endsWith(u'\n'), ru || language == u"en");
        // The last character is cut off before the search, so the closing line break is not
        // counted and a break anywhere earlier fails.
        EXPECT_FALSE(texts[u"youAuthorizedLike"_qs].left(texts[u"youAuthorizedLike"_qs].size() - 1).contains(u'\n'));
        EXPECT_EQ(texts[u"navigationVip"_qs], u"VIP"_qs);
    }
    // The texts are copied into the map, so the temporary table may be destroyed at the end of
    // this statement.
    const auto en = constants(AppLocalizationsEn());
    EXPECT_EQ(en[u"hoursShort"_qs], u"h"_qs);
    EXPECT_EQ(en[u"ipAddress"_qs], u"IP: "_qs);
    EXPECT_EQ(en[u"passwordWasSendOnEmail"_qs], u", the account password has been sent to your email."_qs);
    EXPECT_EQ(en[u"youAuthorizedLike"_qs], u"You are signed in as \n"_qs);
    EXPECT_EQ(en[u"allowPermissionsDescription"_qs], u"Enable notifications so you don’t miss important events."_qs);
    EXPECT_EQ(en[u"quittingApp"_qs], u"Shutting down…"_qs);
    const auto fr = constants(AppLocalizationsFr());
    // The French word does not change with the number, so the three month keys hold the same text.
    for (const char* key : {"month1", "monthFew", "monthMany"})
        EXPECT_EQ(fr[QString::fromLatin1(key)], u"mois"_qs);
    const auto es = constants(AppLocalizationsEs());
    EXPECT_EQ(es[u"connectionActive"_qs], u"Activo"_qs);
    EXPECT_EQ(es[u"subscriptionActive"_qs], u"Activa"_qs);
    // Gives the exact wording of the pairs that only Russian tells apart, along with other fixed
    // texts. Note the dots: pendingStateTitle ends with three full stops, quittingApp with a
    // single ellipsis character.
    const QHash<QString, QString> russian = {
        {u"trayOpenApp"_qs, u"Открыть приложение"_qs}, {u"trayQuitApp"_qs, u"Выйти"_qs},
        {u"trayErrorState"_qs, u"Ошибка"_qs},           {u"month1"_qs, u"месяц"_qs},
        {u"monthFew"_qs, u"месяца"_qs},                 {u"monthMany"_qs, u"месяцев"_qs},
        {u"privacyPolicy"_qs, u"Политику конфиденциальности"_qs},
        {u"privacyPolicyTitle"_qs, u"Политика конфиденциальности"_qs},
        {u"email"_qs, u"Email"_qs},                     {u"referralEmail"_qs, u"Почта"_qs},
        {u"connectionActive"_qs, u"Активно"_qs},        {u"subscriptionActive"_qs, u"Активна"_qs},
        {u"logoutTitle"_qs, u"Выйти"_qs},               {u"youAuthorizedLike"_qs, u"Вы авторизованы как \n"_qs},
        {u"deactivatedStateTitle"_qs, u"Не подключено"_qs}, {u"pendingStateTitle"_qs, u"Идет подключение..."_qs},
        {u"activeStateTitle"_qs, u"Подключено"_qs},     {u"disconnectingStateTitle"_qs, u"Отключение"_qs},
        {u"vpnDisconnectFailed"_qs, u"Не удалось отключить VPN. Повторите попытку или отключите VPN в системных настройках."_qs},
        {u"quittingApp"_qs, u"Завершение работы…"_qs},
    };
    const auto ru = constants(AppLocalizationsRu());
    for (auto it = russian.begin(); it != russian.end(); ++it)
        EXPECT_EQ(ru[it.key()], it.value()) << it.key().toStdString();
}

TEST(AppLocalizations, EveryTableAnswersEveryKey)
{
    // The counts cover what the base class itself declares. Adding or removing a text or message
    // means changing the number here.
    const QMetaObject* mo = &AppLocalizations::staticMetaObject;
    // 291 constant properties besides localeName, and the seven messages.
    EXPECT_EQ(mo->propertyCount() - mo->propertyOffset() - 1, 291);
    // Qt counts signals, slots and invokable methods together, so a new signal in the class would
    // change this number as well.
    EXPECT_EQ(mo->methodCount() - mo->methodOffset(), 7);
    // These spellings are part of the interface: QML finds a property by its exact name, so
    // correcting one would break the bindings that use it. "and" is also an operator token in C++,
    // so the property can have that name but a getter cannot.
    EXPECT_GE(mo->indexOfProperty("and"), 0);
    EXPECT_GE(mo->indexOfProperty("auhorisation"), 0);
    EXPECT_GE(mo->indexOfProperty("autautomaticConnection"), 0);
    for (const QString& language : kLanguages) {
        const auto t = table(language);
        EXPECT_EQ(t->localeName(), language);
        // The hash is a temporary, but called on one, asKeyValueRange() moves it into the range,
        // so it lives as long as the loop.
        for (const auto& [key, text] : constants(*t).asKeyValueRange())
            EXPECT_FALSE(text.isEmpty()) << language.toStdString() << " " << key.toStdString();
    }
}

// A text equal to the English one is a forgotten translation unless it is a name, an abbreviation or a
// word the language shares.
TEST(AppLocalizations, TextsEqualToEnglishAreKnownOnes)
{
    // Keys that may match English in any language: the six language names, which are the same in
    // all tables, and "VIP".
    const QSet<QString> everywhere = {u"germany"_qs, u"usa"_qs,    u"spain"_qs, u"france"_qs,
                                      u"russia"_qs,  u"turkey"_qs, u"navigationVip"_qs};
    // Exceptions for single languages. An entry permits a match but does not demand one, and it
    // counts for its own language only: "support" may equal the English text in German, but in
    // Spanish it would fail. English has no entry because it is the reference.
    const QHash<QString, QSet<QString>> allowed = {
        {u"de"_qs, {u"code"_qs, u"connectionProblem"_qs, u"faq"_qs, u"megabytesShort"_qs, u"onlineFor"_qs,
                    u"premiumTitle"_qs, u"statusTitle"_qs, u"subscriptionStatus"_qs, u"support"_qs, u"through"_qs,
                    u"version"_qs}},
        {u"es"_qs, {u"hoursShort"_qs, u"ipAddress"_qs, u"megabytesShort"_qs, u"minutesShort"_qs, u"noButton"_qs,
                    u"planTitle"_qs, u"trayErrorState"_qs}},
        {u"fr"_qs, {u"code"_qs, u"contactTitle"_qs, u"faq"_qs, u"hoursShort"_qs, u"message"_qs, u"minutesShort"_qs,
                    u"premiumTitle"_qs, u"version"_qs}},
        {u"ru"_qs, {u"email"_qs}},
        {u"tr"_qs, {u"megabytesShort"_qs, u"planTitle"_qs, u"premiumTitle"_qs}},
    };
    const auto en = constants(AppLocalizationsEn());
    // The loop runs over the exceptions, not over kLanguages: a new language is checked only once
    // it has an entry here, even if its set is empty.
    for (auto it = allowed.begin(); it != allowed.end(); ++it) {
        const auto texts = constants(*table(it.key()));
        for (const auto& [key, text] : texts.asKeyValueRange()) {
            const bool same = text == en[key];
            const bool mayBeSame = everywhere.contains(key) || it.value().contains(key);
            EXPECT_FALSE(same && !mayBeSame) << it.key().toStdString() << ": " << key.toStdString() << " is still English";
        }
    }
}
