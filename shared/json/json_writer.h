#pragma once

#include <QByteArray>
#include <QJsonValue>
#include <QString>

#include <memory>
#include <utility>
#include <variant>
#include <vector>

namespace tavix {

// A JSON value that keeps object members in the order they were added (QJsonObject sorts
// its keys). Used where the order of a written document is fixed.
class OrderedJson {
public:
    using Members = std::vector<std::pair<QString, OrderedJson>>;
    using Elements = std::vector<OrderedJson>;

    OrderedJson() = default;  // null
    OrderedJson(std::nullptr_t) {}
    OrderedJson(bool value) : m_value(value) {}
    OrderedJson(int value) : m_value(static_cast<qint64>(value)) {}
    OrderedJson(qint64 value) : m_value(value) {}
    OrderedJson(double value) : m_value(value) {}
    OrderedJson(const char* value) : m_value(QString::fromUtf8(value)) {}
    OrderedJson(QString value) : m_value(std::move(value)) {}
    OrderedJson(const QJsonValue& value);  // objects keep QJsonObject's (sorted) order

    static OrderedJson object() { OrderedJson json; json.m_value = Members{}; return json; }
    static OrderedJson array() { OrderedJson json; json.m_value = Elements{}; return json; }

    // Adds (or replaces in place) an object member; returns *this for chaining.
    OrderedJson& set(const QString& key, OrderedJson value);
    OrderedJson& append(OrderedJson value);

    bool isObject() const { return std::holds_alternative<Members>(m_value); }
    bool isArray() const { return std::holds_alternative<Elements>(m_value); }

    // Compact text, or indented by `indent` blanks per level when indent > 0.
    QByteArray toJson(int indent = 0) const;

private:
    void write(QByteArray& out, int indent, int depth) const;

    std::variant<std::monostate, bool, qint64, double, QString, Elements, Members> m_value;
};

// Escapes a text as a JSON string literal, quotes included.
QByteArray jsonQuote(const QString& text);

}  // namespace tavix
