// Build-time tool: writes the C++ text tables from the key table and the language tables.
//   tavix_l10n_generator --keys <keys.json> --out <dir> [--constant name=value]... <lang>.json...
// Exits with 1 and one line per fault (file and key) when the tables are inconsistent.

#include "tavix_app/l10n/generator/l10n_generator.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QTextStream>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTextStream err(stderr);
    QString keys;
    QString out;
    QStringList tables;
    QHash<QString, QString> constants;
    // The first argument is the program's own name and would otherwise be taken for a table path.
    const QStringList args = app.arguments().mid(1);
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        // An option that comes last has no value and falls through to the unknown-option branch,
        // so a trailing --out ends with 2.
        const bool hasValue = i + 1 < args.size();
        if (a == u"--keys" && hasValue) {
            keys = args[++i];
        } else if (a == u"--out" && hasValue) {
            out = args[++i];
        } else if (a == u"--constant" && hasValue) {
            const QString c = args[++i];
            const qsizetype eq = c.indexOf(u'=');
            // The first '=' splits, so "a=b=c" gives name "a" and value "b=c". A missing '=' (-1)
            // and an empty name (0) are both refused; an empty value passes.
            if (eq <= 0) {
                err << "tavix_l10n_generator: --constant takes name=value, got \"" << c << "\"\n";
                return 2;
            }
            constants.insert(c.left(eq), c.mid(eq + 1));
        } else if (a.startsWith(u"--")) {
            err << "tavix_l10n_generator: unknown option " << a << "\n";
            return 2;
        } else {
            tables << a;
        }
    }
    // Exit code 2 stands for a wrong call, 1 for faulty tables or output that cannot be written.
    if (keys.isEmpty() || out.isEmpty() || tables.isEmpty()) {
        err << "usage: tavix_l10n_generator --keys <keys.json> --out <dir> [--constant name=value]... <lang>.json...\n";
        return 2;
    }
    // The contents are built in memory first, so faulty tables leave the output folder untouched.
    const auto files = tavix::l10n::L10nGenerator(keys, tables, constants).generate();
    if (!files) {
        for (const QString& line : files.error())
            err << line << "\n";
        return 1;
    }
    if (!QDir().mkpath(out)) {
        err << out << ": cannot create the folder\n";
        return 1;
    }
    for (const auto& file : *files) {
        const QString path = QDir(out).filePath(file.name);
        // Unchanged files keep their time stamp, so nothing recompiles.
        QFile current(path);
        if (current.open(QIODevice::ReadOnly) && current.readAll() == file.content)
            continue;
        // After a comparison that found a difference the file is still open for reading; it is
        // released before the save replaces it, which Windows can refuse for an open file.
        current.close();
        // The content goes to a temporary file that takes the final name only in commit(), so a
        // failed write keeps the old file whole. Files saved in earlier rounds stay.
        QSaveFile save(path);
        if (!save.open(QIODevice::WriteOnly) || save.write(file.content) != file.content.size() || !save.commit()) {
            err << path << ": cannot be written: " << save.errorString() << "\n";
            return 1;
        }
    }
    return 0;
}
