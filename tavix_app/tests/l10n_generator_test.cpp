/*
 * Runs the generator on a key table and two language tables written to a temporary folder, and
 * checks both of its outcomes: a list of generated C++ files or a list of fault lines. SetUp
 * writes a consistent set, a fault case then overwrites one file of it, and run() builds a fresh
 * generator over the same paths. The generated code is not compiled here; the tests search its
 * text.
 */
#include "tavix_app/l10n/generator/l10n_generator.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>

using tavix::l10n::L10nGenerator;

namespace {

// A small, consistent set: a key named like a C++ keyword, a message and a plural message.
const char* kKeys = R"({
  "constants": ["site"],
  "keys": [
    "and",
    "title",
    {"name": "greet", "args": [{"name": "who", "kind": "any"}]},
    {"name": "daysLeft", "args": [{"name": "days", "kind": "int"}], "plural": "days"}
  ]
})";
// The fault cases edit these tables by exact text replacement. A change of wording or spacing here
// can make a replacement match nothing, and that case then fails because the untouched set
// generates without a fault.
const char* kEn = R"({
  "and": "and",
  "title": "Visit {site}",
  "greet": "Hello, {who}!",
  "daysLeft": {"zero": "Today", "one": "{days} day", "other": "{days} days"}
})";
// The forms few and many occur in this table and not in the English one, so PluralForm::many can
// tell the two generated sources apart.
const char* kRu = R"({
  "and": "и",
  "title": "Сайт {site}",
  "greet": "Привет, {who}!",
  "daysLeft": {"zero": "Сегодня", "one": "{days} день", "few": "{days} дня", "many": "{days} дней", "other": "{days} дня"}
})";

class L10nGeneratorTest : public ::testing::Test {
protected:
    // WriteOnly truncates, so writing a name again replaces the old content. The file closes when
    // f goes out of scope, which flushes it before the generator reads it. A failed ASSERT leaves
    // only this helper, not the calling test.
    void write(const QString& name, const QByteArray& content)
    {
        QFile f(m_dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
    }

    std::expected<QList<L10nGenerator::File>, QStringList> run(const QHash<QString, QString>& constants = {{u"site"_qs, u"example.org"_qs}})
    {
        return L10nGenerator(m_dir.filePath(u"keys.json"_qs), {m_dir.filePath(u"en.json"_qs), m_dir.filePath(u"ru.json"_qs)},
                             constants)
            .generate();
    }

    void SetUp() override
    {
        write(u"keys.json"_qs, kKeys);
        write(u"en.json"_qs, kEn);
        write(u"ru.json"_qs, kRu);
    }

    QTemporaryDir m_dir;
};

}  // namespace

TEST_F(L10nGeneratorTest, ConsistentTablesGiveOneClassPerLanguage)
{
    const auto files = run();
    ASSERT_TRUE(files) << files.error().join(u'\n').toStdString();
    QHash<QString, QString> byName;
    for (const auto& f : *files)
        byName.insert(f.name, QString::fromUtf8(f.content));
    // The names are hash keys, so two files with the same name would collapse into one entry and
    // lower the count.
    EXPECT_EQ(byName.keys().size(), 6);
    const QString base = byName[u"app_localizations.h"_qs];
    // The word and is an operator token in C++, so the getter gets a trailing underscore while the
    // property keeps the key's own name.
    EXPECT_TRUE(base.contains(u"Q_PROPERTY(QString and READ and_ CONSTANT)"_qs));
    // Argument kinds decide the parameter types: any becomes const QVariant&, and int stays a
    // plain int.
    EXPECT_TRUE(base.contains(u"Q_INVOKABLE virtual QString greet(const QVariant& who) const = 0;"_qs));
    EXPECT_TRUE(base.contains(u"Q_INVOKABLE virtual QString daysLeft(int days) const = 0;"_qs));
    EXPECT_TRUE(byName[u"app_localizations_ru.h"_qs].contains(u"class AppLocalizationsRu final : public AppLocalizations"_qs));
    const QString ru = byName[u"app_localizations_ru.cpp"_qs];
    // Constants are put in at build time; non-ASCII text is written as universal character names.
    EXPECT_TRUE(ru.contains(u"QStringLiteral(\"\\u0421\\u0430\\u0439\\u0442 example.org\")"_qs)) << ru.toStdString();
    EXPECT_TRUE(ru.contains(u"l10n::PluralForm::many"_qs));
    EXPECT_FALSE(byName[u"app_localizations_en.cpp"_qs].contains(u"l10n::PluralForm::many"_qs));
}

TEST_F(L10nGeneratorTest, FaultsNameTheFileAndTheKey)
{
    struct Case {
        const char* what;
        const char* file;
        QByteArray content;
        QString expected;  // a line of the report, with <dir> for the fixture folder
    };
    // Each case breaks one file, mostly by a small edit of a copy of the good table. For example,
    // broken JSON drops the comma after the Russian value of the key and, and the plural cases
    // remove or add a single form.
    const std::vector<Case> cases = {
        {"missing key", "ru.json", R"({"and": "и", "greet": "Привет, {who}!", "daysLeft": {"zero": "a", "one": "b {days}", "other": "c"}})",
         u"<dir>/ru.json: key \"title\": missing"_qs},
        {"extra key", "en.json", QByteArray(kEn).replace("\"and\":", "\"stray\": \"x\", \"and\":"),
         u"<dir>/en.json: key \"stray\": extra key: not in the key table"_qs},
        {"empty text", "en.json", QByteArray(kEn).replace("\"and\": \"and\"", "\"and\": \"\""),
         u"<dir>/en.json: key \"and\": the value is empty"_qs},
        {"undeclared placeholder", "en.json", QByteArray(kEn).replace("Hello, {who}!", "Hello, {who} and {whom}!"),
         u"<dir>/en.json: key \"greet\": undeclared placeholder {whom}"_qs},
        {"placeholder in a constant text", "ru.json", QByteArray(kRu).replace("\"и\"", "\"{days}\""),
         u"<dir>/ru.json: key \"and\": undeclared placeholder {days}"_qs},
        {"unused placeholder", "ru.json", QByteArray(kRu).replace("Привет, {who}!", "Привет!"),
         u"<dir>/ru.json: key \"greet\": unused placeholder {who}"_qs},
        {"plural without other", "en.json", QByteArray(kEn).replace(", \"other\": \"{days} days\"", ""),
         u"<dir>/en.json: key \"daysLeft\": plural form \"other\" is missing"_qs},
        {"plural without zero", "ru.json", QByteArray(kRu).replace("\"zero\": \"Сегодня\", ", ""),
         u"<dir>/ru.json: key \"daysLeft\": plural form \"zero\" is missing"_qs},
        {"form the language lacks", "en.json", QByteArray(kEn).replace("\"other\":", "\"few\": \"{days} days\", \"other\":"),
         u"<dir>/en.json: key \"daysLeft\": plural form \"few\" does not exist in \"en\""_qs},
        {"plural given as text", "en.json", QByteArray(kEn).replace(R"({"zero": "Today", "one": "{days} day", "other": "{days} days"})", "\"{days} days\""),
         u"<dir>/en.json: key \"daysLeft\": a plural message must be an object of forms"_qs},
        {"key declared twice", "keys.json", QByteArray(kKeys).replace("\"title\",", "\"title\", \"title\","),
         u"<dir>/keys.json: key \"title\": declared twice"_qs},
        {"bad argument kind", "keys.json", QByteArray(kKeys).replace("\"kind\": \"any\"", "\"kind\": \"date\""),
         u"<dir>/keys.json: key \"greet\": argument \"who\" has kind \"date\"; use text, any or int"_qs},
        {"broken JSON", "ru.json", QByteArray(kRu).replace("\"и\",", "\"и\""),
         u"<dir>/ru.json: not a JSON object"_qs},
    };
    for (const auto& c : cases) {
        // Restores all three files, because the case before left one of them broken. Without this
        // the old fault would stay in the report and make run() fail even if the new one went
        // unnoticed.
        SetUp();
        write(QString::fromLatin1(c.file), c.content);
        const auto result = run();
        // This must be an ASSERT: reading error() from a result that holds files is undefined, so
        // the test has to stop here.
        ASSERT_FALSE(result) << c.what;
        const QString expected = QString(c.expected).replace(u"<dir>"_qs, m_dir.path());
        // One line that starts with the expected text is enough. The report may list further
        // faults, and the line may go on with more detail.
        const bool found = std::any_of(result.error().begin(), result.error().end(),
                                       [&](const QString& line) { return line.startsWith(expected); });
        EXPECT_TRUE(found) << c.what << ": got\n" << result.error().join(u'\n').toStdString();
    }
}

TEST_F(L10nGeneratorTest, ConstantWithoutValueIsAFault)
{
    // The empty map replaces the default one, so the constant site, declared in keys.json, has no
    // value while the three files stay consistent.
    const auto result = run({});
    ASSERT_FALSE(result);
    // Here the first line must match in full. If the list were empty, value(0) would give an empty
    // string and a plain failure instead of an out-of-range access.
    EXPECT_EQ(result.error().value(0), m_dir.filePath(u"keys.json"_qs) + u": key \"site\": no value was given for this constant"_qs);
}
