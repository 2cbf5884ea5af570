#pragma once

#include "shared/json/json_format_error.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace tavix {

// The one strict reader of JSON models. A missing or null member gives the default
// ("" / false / 0 / empty); a number of any form reads as an integer truncated toward zero;
// a member of the wrong type throws JsonFormatError, which fails the whole reply.
class JsonReader {
public:
    JsonReader() = default;
    explicit JsonReader(QJsonObject object, QString path = {});

    // Parses a document that must be a JSON object.
    static JsonReader parseObject(const QByteArray& bytes);
    // Parses any JSON value, bare scalars included ("true", "42", "\"x\"").
    static QJsonValue parseValue(const QByteArray& bytes);
    // The source text of a top-level member's value ("600.0", "\"x\"", "{...}"), or none when the
    // document is not an object or lacks the key. Qt keeps no lexemes (it reads 600.0 as the
    // integer 600), so rules about how a number was written need this.
    static std::optional<QByteArray> rawMember(const QByteArray& bytes, const QString& key);

    const QJsonObject& object() const { return m_object; }
    const QString& path() const { return m_path; }  // where this object sits in its document
    bool has(const QString& key) const;        // present and not null
    QJsonValue raw(const QString& key) const;  // as stored (undefined when missing)

    QString text(const QString& key, const QString& fallback = {}) const;
    bool flag(const QString& key, bool fallback = false) const;
    qint64 integer(const QString& key, qint64 fallback = 0) const;
    double number(const QString& key, double fallback = 0.0) const;

    std::optional<QString> optText(const QString& key) const;
    std::optional<bool> optFlag(const QString& key) const;
    std::optional<qint64> optInteger(const QString& key) const;
    std::optional<double> optNumber(const QString& key) const;

    JsonReader child(const QString& key) const;                  // missing gives an empty object
    std::optional<JsonReader> optChild(const QString& key) const;
    QJsonArray array(const QString& key) const;                  // missing gives an empty array
    std::optional<QJsonArray> optArray(const QString& key) const;

    QStringList texts(const QString& key) const;
    QList<qint64> integers(const QString& key) const;

    // Each element must be an object; `read` turns it into a model.
    template <typename T>
    QList<T> objects(const QString& key, const std::function<T(const JsonReader&)>& read) const
    {
        QList<T> result;
        const QJsonArray items = array(key);
        result.reserve(items.size());
        for (qsizetype i = 0; i < items.size(); ++i) {
            result.push_back(read(elementObject(items, i, key)));
        }
        return result;
    }

    // Value conversions shared with code that reads list elements or bare values.
    static QString asText(const QJsonValue& value, const QString& where);
    static bool asFlag(const QJsonValue& value, const QString& where);
    static qint64 asInteger(const QJsonValue& value, const QString& where);
    static double asNumber(const QJsonValue& value, const QString& where);

    [[noreturn]] static void fail(const QString& where, const QString& expected, const QJsonValue& found);

private:
    QString where(const QString& key) const;
    JsonReader elementObject(const QJsonArray& items, qsizetype index, const QString& key) const;

    QJsonObject m_object;
    QString m_path;
};

}  // namespace tavix
