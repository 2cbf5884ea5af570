#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <expected>

namespace tavix::l10n {

// Turns the key table and one JSON table per language into the C++ text tables: the abstract
// AppLocalizations and one final class per language. Every fault is reported with its file and key.
class L10nGenerator {
public:
    struct File {
        QString name;
        QByteArray content;
    };

    // keysPath: the key table; tablePaths: "<language>.json" files; constants: values of the
    // build-time placeholders the key table declares (the web-site domain).
    L10nGenerator(QString keysPath, QStringList tablePaths, QHash<QString, QString> constants);

    // The generated files, or every fault found ("<file>: key \"<key>\": <what>").
    std::expected<QList<File>, QStringList> generate() const;

private:
    QString m_keysPath;
    QStringList m_tablePaths;
    QHash<QString, QString> m_constants;
};

}  // namespace tavix::l10n
