#include "tavix_app/l10n/generator/l10n_generator.h"

#include "tavix_app/l10n/plural_rules.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>

#include <map>

namespace tavix::l10n {

namespace {

struct Arg {
    QString name;
    QString kind;  // "text", "any" or "int"
};

struct Key {
    QString name;
    QList<Arg> args;
    QString plural;  // the argument that chooses the form, or empty

    bool isMessage() const { return !args.isEmpty(); }
};

// A text cut into literal runs and argument references.
struct Piece {
    bool isArg = false;
    QString text;
};
using Pattern = QList<Piece>;

struct Translation {
    Pattern text;                              // constants and plain messages
    std::map<PluralForm, Pattern> forms;  // plural messages
};

struct Table {
    QString language;
    QString path;
    QHash<QString, Translation> entries;
};

class Errors {
public:
    void add(const QString& file, const QString& key, const QString& what)
    {
        m_list << (key.isEmpty() ? QStringLiteral("%1: %2").arg(file, what)
                                 : QStringLiteral("%1: key \"%2\": %3").arg(file, key, what));
    }
    bool any() const { return !m_list.isEmpty(); }
    const QStringList& list() const { return m_list; }

private:
    QStringList m_list;
};

const QRegularExpression& placeholderPattern()
{
    static const QRegularExpression re(QStringLiteral("\\{([A-Za-z_][A-Za-z0-9_]*)\\}"));
    return re;
}

bool isIdentifier(const QString& s)
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return re.match(s).hasMatch();
}

// Names a getter may not carry in C++: they get a trailing underscore, the property keeps the key.
QString cppName(const QString& key)
{
    static const QSet<QString> reserved = [] {
        const QString words = QStringLiteral(
            "alignas alignof and and_eq asm auto bitand bitor bool break case catch char class compl "
            "concept const consteval constexpr constinit continue co_await co_return co_yield decltype "
            "default delete do double else enum explicit export extern false float for friend goto if "
            "inline int long mutable namespace new noexcept not not_eq nullptr operator or or_eq "
            "private protected public register requires return short signed sizeof static struct "
            "switch template this throw true try typedef typeid typename union unsigned using virtual "
            "void volatile while xor xor_eq "
            // Qt macros and QObject members a property must not hide.
            "emit signals slots parent children objectName deleteLater destroyed event metaObject"
        );
        const QStringList list = words.split(u' ');
        return QSet<QString>(list.begin(), list.end());
    }();
    return reserved.contains(key) ? key + u'_' : key;
}

QString cppType(const QString& kind)
{
    if (kind == u"int")
        return QStringLiteral("int");
    if (kind == u"any")
        return QStringLiteral("const QVariant&");
    return QStringLiteral("const QString&");
}

QString argAsText(const Arg& arg)
{
    if (arg.kind == u"int")
        return QStringLiteral("QString::number(%1)").arg(arg.name);
    if (arg.kind == u"any")
        return arg.name + QStringLiteral(".toString()");
    return arg.name;
}

// A C++ string literal of plain ASCII: other characters as universal character names, so the
// generated sources read the same under every source character set.
QString literal(const QString& text)
{
    QString out = QStringLiteral("QStringLiteral(\"");
    for (char32_t c : text.toUcs4()) {
        if (c == U'"' || c == U'\\') {
            out += u'\\';
            out += QChar(c);
        } else if (c == U'\n') {
            out += QStringLiteral("\\n");
        } else if (c >= 0x20 && c < 0x7f) {
            out += QChar(c);
        } else if (c <= 0xffff) {
            out += QStringLiteral("\\u%1").arg(uint(c), 4, 16, QChar(u'0'));
        } else {
            out += QStringLiteral("\\U%1").arg(uint(c), 8, 16, QChar(u'0'));
        }
    }
    return out + QStringLiteral("\")");
}

QString className(const QString& language)
{
    return QStringLiteral("AppLocalizations") + language.left(1).toUpper() + language.mid(1);
}

QString fileStem(const QString& language)
{
    return QStringLiteral("app_localizations_") + language;
}

class Builder {
public:
    Builder(const QString& keysPath, const QStringList& tablePaths, const QHash<QString, QString>& constants)
        : m_keysPath(keysPath), m_tablePaths(tablePaths), m_constants(constants)
    {
    }

    std::expected<QList<L10nGenerator::File>, QStringList> run()
    {
        readKeys();
        if (!m_errors.any()) {
            for (const QString& path : m_tablePaths)
                readTable(path);
        }
        if (m_errors.any())
            return std::unexpected(m_errors.list());
        QList<L10nGenerator::File> files;
        files << L10nGenerator::File{QStringLiteral("app_localizations.h"), baseHeader().toUtf8()};
        files << L10nGenerator::File{QStringLiteral("app_localizations.cpp"), baseSource().toUtf8()};
        for (const Table& table : m_tables) {
            files << L10nGenerator::File{fileStem(table.language) + QStringLiteral(".h"), tableHeader(table).toUtf8()};
            files << L10nGenerator::File{fileStem(table.language) + QStringLiteral(".cpp"),
                                         tableSource(table).toUtf8()};
        }
        return files;
    }

private:
    static std::optional<QJsonDocument> readJson(const QString& path, Errors& errors)
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            errors.add(path, {}, QStringLiteral("cannot be read: ") + file.errorString());
            return std::nullopt;
        }
        QJsonParseError error;
        QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &error);
        if (error.error != QJsonParseError::NoError || !doc.isObject()) {
            errors.add(path, {}, QStringLiteral("not a JSON object (%1 at offset %2)")
                                     .arg(error.errorString())
                                     .arg(error.offset));
            return std::nullopt;
        }
        return doc;
    }

    void readKeys()
    {
        const auto doc = readJson(m_keysPath, m_errors);
        if (!doc)
            return;
        const QJsonObject root = doc->object();
        for (const QJsonValue& c : root.value(u"constants").toArray()) {
            const QString name = c.toString();
            if (!isIdentifier(name))
                m_errors.add(m_keysPath, name, QStringLiteral("a constant needs an identifier as its name"));
            else if (!m_constants.contains(name))
                m_errors.add(m_keysPath, name, QStringLiteral("no value was given for this constant"));
            m_declaredConstants.insert(name);
        }
        if (!root.value(u"keys").isArray()) {
            m_errors.add(m_keysPath, {}, QStringLiteral("\"keys\" must be an array"));
            return;
        }
        QSet<QString> seen;
        for (const QJsonValue& entry : root.value(u"keys").toArray()) {
            Key key;
            if (entry.isString()) {
                key.name = entry.toString();
            } else {
                const QJsonObject o = entry.toObject();
                key.name = o.value(u"name").toString();
                for (const QJsonValue& a : o.value(u"args").toArray()) {
                    const Arg arg{a.toObject().value(u"name").toString(), a.toObject().value(u"kind").toString()};
                    if (!isIdentifier(arg.name) || cppName(arg.name) != arg.name)
                        m_errors.add(m_keysPath, key.name, QStringLiteral("argument \"%1\" needs a plain identifier").arg(arg.name));
                    if (arg.kind != u"text" && arg.kind != u"any" && arg.kind != u"int")
                        m_errors.add(m_keysPath, key.name, QStringLiteral("argument \"%1\" has kind \"%2\"; use text, any or int")
                                                               .arg(arg.name, arg.kind));
                    key.args << arg;
                }
                key.plural = o.value(u"plural").toString();
                if (!key.plural.isEmpty()) {
                    const bool intArg = std::any_of(key.args.begin(), key.args.end(), [&](const Arg& a) {
                        return a.name == key.plural && a.kind == u"int";
                    });
                    if (!intArg)
                        m_errors.add(m_keysPath, key.name, QStringLiteral("the plural argument \"%1\" must be an int argument").arg(key.plural));
                }
                if (o.contains(u"args") && key.args.isEmpty())
                    m_errors.add(m_keysPath, key.name, QStringLiteral("a message needs at least one argument"));
            }
            if (!isIdentifier(key.name)) {
                m_errors.add(m_keysPath, key.name, QStringLiteral("a key needs an identifier as its name"));
                continue;
            }
            if (key.name == u"localeName") {
                m_errors.add(m_keysPath, key.name, QStringLiteral("clashes with the table's own localeName"));
                continue;
            }
            if (seen.contains(key.name)) {
                m_errors.add(m_keysPath, key.name, QStringLiteral("declared twice"));
                continue;
            }
            seen.insert(key.name);
            m_keys << key;
        }
    }

    // Cuts a text into pieces, checking its placeholders against the key's arguments; constants are
    // put in at once. Returns the arguments used.
    QSet<QString> parse(const Table& table, const Key& key, const QString& text, Pattern& out)
    {
        QSet<QString> used;
        qsizetype last = 0;
        auto addLiteral = [&](const QString& s) {
            if (s.isEmpty())
                return;
            if (!out.isEmpty() && !out.last().isArg)
                out.last().text += s;
            else
                out << Piece{false, s};
        };
        for (const auto& m : placeholderPattern().globalMatch(text)) {
            addLiteral(text.mid(last, m.capturedStart() - last));
            last = m.capturedEnd();
            const QString name = m.captured(1);
            const bool isArg = std::any_of(key.args.begin(), key.args.end(), [&](const Arg& a) { return a.name == name; });
            if (isArg) {
                out << Piece{true, name};
                used.insert(name);
            } else if (m_declaredConstants.contains(name)) {
                addLiteral(m_constants.value(name));
            } else {
                m_errors.add(table.path, key.name, QStringLiteral("undeclared placeholder {%1}").arg(name));
            }
        }
        addLiteral(text.mid(last));
        return used;
    }

    void readTable(const QString& path)
    {
        const auto doc = readJson(path, m_errors);
        if (!doc)
            return;
        Table table;
        table.path = path;
        table.language = QFileInfo(path).completeBaseName();
        static const QRegularExpression languageCode(QStringLiteral("^[a-z]{2,3}$"));
        if (!languageCode.match(table.language).hasMatch()) {
            m_errors.add(path, {}, QStringLiteral("the file name must be a language code such as \"de.json\""));
            return;
        }
        const QJsonObject root = doc->object();
        QSet<QString> known;
        for (const Key& key : m_keys) {
            known.insert(key.name);
            if (!root.contains(key.name)) {
                m_errors.add(path, key.name, QStringLiteral("missing"));
                continue;
            }
            const QJsonValue value = root.value(key.name);
            Translation tr;
            QSet<QString> used;
            auto readText = [&](const QJsonValue& v, const QString& what, Pattern& out) {
                if (!v.isString()) {
                    m_errors.add(path, key.name, what + QStringLiteral(" must be a text"));
                    return;
                }
                if (v.toString().isEmpty()) {
                    m_errors.add(path, key.name, what + QStringLiteral(" is empty"));
                    return;
                }
                used.unite(parse(table, key, v.toString(), out));
            };
            if (key.plural.isEmpty()) {
                readText(value, QStringLiteral("the value"), tr.text);
            } else if (!value.isObject()) {
                m_errors.add(path, key.name, QStringLiteral("a plural message must be an object of forms"));
                continue;
            } else {
                const QJsonObject forms = value.toObject();
                const PluralForms allowed = allowedPluralForms(table.language);
                for (auto it = forms.begin(); it != forms.end(); ++it) {
                    const auto form = pluralFormFromName(it.key());
                    if (!form || !(allowed & pluralFormBit(*form))) {
                        m_errors.add(path, key.name, QStringLiteral("plural form \"%1\" does not exist in \"%2\"")
                                                         .arg(it.key(), table.language));
                        continue;
                    }
                    readText(it.value(), QStringLiteral("plural form \"%1\"").arg(it.key()), tr.forms[*form]);
                }
                for (PluralForm required : {PluralForm::zero, PluralForm::one, PluralForm::other}) {
                    if (!forms.contains(pluralFormName(required)))
                        m_errors.add(path, key.name, QStringLiteral("plural form \"%1\" is missing").arg(pluralFormName(required)));
                }
            }
            for (const Arg& arg : key.args) {
                if (!used.contains(arg.name))
                    m_errors.add(path, key.name, QStringLiteral("unused placeholder {%1}").arg(arg.name));
            }
            table.entries.insert(key.name, tr);
        }
        for (auto it = root.begin(); it != root.end(); ++it) {
            if (!known.contains(it.key()))
                m_errors.add(path, it.key(), QStringLiteral("extra key: not in the key table"));
        }
        m_tables << table;
    }

    QString signature(const Key& key) const
    {
        QStringList params;
        for (const Arg& arg : key.args)
            params << cppType(arg.kind) + u' ' + arg.name;
        return QStringLiteral("QString %1(%2) const").arg(cppName(key.name), params.join(QStringLiteral(", ")));
    }

    QString expression(const Key& key, const Pattern& pattern) const
    {
        if (pattern.isEmpty())
            return QStringLiteral("QString()");
        QStringList parts;
        for (const Piece& piece : pattern) {
            if (!piece.isArg) {
                parts << literal(piece.text);
                continue;
            }
            const auto arg = std::find_if(key.args.begin(), key.args.end(), [&](const Arg& a) { return a.name == piece.text; });
            parts << argAsText(*arg);
        }
        return parts.join(QStringLiteral(" + "));
    }

    QString header() const
    {
        return QStringLiteral("// Generated by tavix_l10n_generator from tavix_app/l10n/tables; do not edit.\n");
    }

    QString baseHeader() const
    {
        QString h = header();
        h += QStringLiteral(
            "#pragma once\n\n"
            "#include <QObject>\n#include <QString>\n#include <QVariant>\n#include <QtQml/qqmlregistration.h>\n\n"
            "namespace tavix {\n\n"
            "class AppLocalizationsDelegate;\n\n"
            "// The texts of one interface language: one constant property per key, named exactly like the key,\n"
            "// and one invokable per message with arguments. Immutable; one final class per language.\n"
            "class AppLocalizations : public QObject {\n"
            "    Q_OBJECT\n"
            "    QML_ANONYMOUS\n"
            "    Q_PROPERTY(QString localeName READ localeName CONSTANT)\n");
        for (const Key& key : m_keys) {
            if (!key.isMessage())
                h += QStringLiteral("    Q_PROPERTY(QString %1 READ %2 CONSTANT)\n").arg(key.name, cppName(key.name));
        }
        h += QStringLiteral(
            "\npublic:\n"
            "    ~AppLocalizations() override;\n\n"
            "    // The table's language code (\"de\", \"en\", ...); the plural selection reads it.\n"
            "    QString localeName() const { return m_localeName; }\n\n"
            "    // The table of the current interface language, or none before the language is first resolved.\n"
            "    static const AppLocalizations* of();\n\n"
            "    // Loads the table of a locale's language for the localization scope.\n"
            "    static const AppLocalizationsDelegate delegate;\n\n");
        for (const Key& key : m_keys) {
            h += key.isMessage() ? QStringLiteral("    Q_INVOKABLE virtual %1 = 0;\n").arg(signature(key))
                                 : QStringLiteral("    virtual QString %1() const = 0;\n").arg(cppName(key.name));
        }
        h += QStringLiteral(
            "\nprotected:\n"
            "    explicit AppLocalizations(QString localeName);\n\n"
            "private:\n"
            "    QString m_localeName;\n"
            "};\n\n"
            "}  // namespace tavix\n");
        return h;
    }

    QString baseSource() const
    {
        return header() + QStringLiteral(
            "#include \"tavix_app/l10n/app_localizations.h\"\n\n"
            "#include <utility>\n\n"
            "namespace tavix {\n\n"
            "AppLocalizations::AppLocalizations(QString localeName) : m_localeName(std::move(localeName)) {}\n\n"
            "AppLocalizations::~AppLocalizations() = default;\n\n"
            "}  // namespace tavix\n");
    }

    QString tableHeader(const Table& table) const
    {
        QString h = header();
        h += QStringLiteral("#pragma once\n\n#include \"tavix_app/l10n/app_localizations.h\"\n\nnamespace tavix {\n\n");
        h += QStringLiteral("// The \"%1\" texts.\nclass %2 final : public AppLocalizations {\npublic:\n    %2();\n\n")
                 .arg(table.language, className(table.language));
        for (const Key& key : m_keys) {
            h += key.isMessage() ? QStringLiteral("    %1 override;\n").arg(signature(key))
                                 : QStringLiteral("    QString %1() const override;\n").arg(cppName(key.name));
        }
        h += QStringLiteral("};\n\n}  // namespace tavix\n");
        return h;
    }

    QString tableSource(const Table& table) const
    {
        const QString cls = className(table.language);
        QString s = header();
        s += QStringLiteral("#include \"tavix_app/l10n/%1.h\"\n\n").arg(fileStem(table.language));
        s += QStringLiteral("#include \"tavix_app/l10n/plural_rules.h\"\n\nnamespace tavix {\n\n");
        s += QStringLiteral("%1::%1() : AppLocalizations(QStringLiteral(\"%2\")) {}\n").arg(cls, table.language);
        for (const Key& key : m_keys) {
            const Translation& tr = table.entries[key.name];
            if (!key.isMessage()) {
                s += QStringLiteral("\nQString %1::%2() const { return %3; }\n").arg(cls, cppName(key.name), expression(key, tr.text));
                continue;
            }
            QString sig = signature(key);
            sig.replace(QRegularExpression(QStringLiteral("^QString ")), QStringLiteral("QString %1::").arg(cls));
            s += u'\n' + sig + QStringLiteral("\n{\n");
            if (key.plural.isEmpty()) {
                s += QStringLiteral("    return %1;\n}\n").arg(expression(key, tr.text));
                continue;
            }
            QStringList present;
            for (const auto& [form, pattern] : tr.forms) {
                if (form != PluralForm::other)
                    present << QStringLiteral("l10n::pluralFormBit(l10n::PluralForm::%1)").arg(pluralFormName(form));
            }
            s += QStringLiteral("    switch (l10n::selectPluralForm(localeName(), %1, %2)) {\n")
                     .arg(key.plural, present.isEmpty() ? QStringLiteral("0") : present.join(QStringLiteral(" | ")));
            for (const auto& [form, pattern] : tr.forms) {
                if (form != PluralForm::other)
                    s += QStringLiteral("    case l10n::PluralForm::%1:\n        return %2;\n").arg(pluralFormName(form), expression(key, pattern));
            }
            s += QStringLiteral("    default:\n        return %1;\n    }\n}\n").arg(expression(key, tr.forms.at(PluralForm::other)));
        }
        s += QStringLiteral("\n}  // namespace tavix\n");
        return s;
    }

    QString m_keysPath;
    QStringList m_tablePaths;
    QHash<QString, QString> m_constants;
    QSet<QString> m_declaredConstants;
    QList<Key> m_keys;
    QList<Table> m_tables;
    Errors m_errors;
};

}  // namespace

L10nGenerator::L10nGenerator(QString keysPath, QStringList tablePaths, QHash<QString, QString> constants)
    : m_keysPath(std::move(keysPath)), m_tablePaths(std::move(tablePaths)), m_constants(std::move(constants))
{
}

std::expected<QList<L10nGenerator::File>, QStringList> L10nGenerator::generate() const
{
    return Builder(m_keysPath, m_tablePaths, m_constants).run();
}

}  // namespace tavix::l10n
