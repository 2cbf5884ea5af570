#pragma once

#include "domain/src/entity/value_type.h"

#include <QAbstractListModel>
#include <QByteArray>
#include <QList>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include <type_traits>
#include <utility>

namespace tavix {

namespace detail {

template <typename V>
QVariant entityValue(const V& value);

template <Described T>
QVariantMap entityMap(const T& value)
{
    QVariantMap map;
    std::apply([&](const auto&... fields) { ((map.insert(QString::fromLatin1(fields.name),
                                                          entityValue(value.*(fields.member)))),
                                             ...); },
               T::fields());
    return map;
}

// A field's value as QML reads it: nested entities become maps, lists become arrays, an absent
// optional is null and an enumeration its number.
template <typename V>
QVariant entityValue(const V& value)
{
    if constexpr (std::is_same_v<V, QString> || std::is_same_v<V, bool> || std::is_arithmetic_v<V>) {
        return QVariant::fromValue(value);
    } else if constexpr (std::is_enum_v<V>) {
        return QVariant::fromValue(static_cast<std::underlying_type_t<V>>(value));
    } else if constexpr (std::is_same_v<V, std::chrono::seconds>) {
        return QVariant::fromValue(static_cast<qint64>(value.count()));
    } else if constexpr (Described<V>) {
        return entityMap(value);
    } else if constexpr (requires { value.has_value(); *value; }) {
        return value.has_value() ? entityValue(*value) : QVariant::fromValue(nullptr);
    } else if constexpr (std::is_same_v<V, QStringList>) {
        return value;
    } else if constexpr (requires { value.keyValueBegin(); }) {
        QVariantMap map;
        for (auto it = value.keyValueBegin(); it != value.keyValueEnd(); ++it) {
            map.insert(it->first, entityValue(it->second));
        }
        return map;
    } else if constexpr (requires { value.begin(); value.end(); } && !std::is_same_v<V, QJsonObject>) {
        QVariantList list;
        for (const auto& element : value) {
            list << entityValue(element);
        }
        return list;
    } else {
        return QVariant::fromValue(value);
    }
}

}  // namespace detail

// A list of one entity type for QML: one role per field of the type's field list, named after
// the field. Setting new items updates the rows in place (changed rows signal dataChanged, the
// tail is inserted or removed), so a view keeps its delegates and scroll position.
class EntityListModel : public QAbstractListModel {
    Q_OBJECT
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    template <Described T>
    explicit EntityListModel(std::type_identity<T>, QObject* parent = nullptr)
        : EntityListModel(roleNamesOf<T>(), parent)
    {
    }

    // Items of the type the model was built for.
    template <Described T>
    void setItems(const QList<T>& items)
    {
        QList<QVariantList> rows;
        rows.reserve(items.size());
        for (const auto& item : items) {
            rows << rowOf(item);
        }
        setRows(std::move(rows));
    }

    // Adds rows at the end without touching the rows already there.
    template <Described T>
    void appendItems(const QList<T>& items)
    {
        QList<QVariantList> rows;
        rows.reserve(items.size());
        for (const auto& item : items) {
            rows << rowOf(item);
        }
        appendRows(std::move(rows));
    }

    void clear();
    int count() const;

    // One row as a map of field name to value; an empty map outside the list.
    Q_INVOKABLE QVariantMap get(int row) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void countChanged();

private:
    EntityListModel(QList<QByteArray> fieldNames, QObject* parent);

    template <Described T>
    static QList<QByteArray> roleNamesOf()
    {
        QList<QByteArray> names;
        std::apply([&](const auto&... fields) { ((names << QByteArray(fields.name)), ...); }, T::fields());
        return names;
    }

    template <Described T>
    static QVariantList rowOf(const T& item)
    {
        QVariantList row;
        std::apply([&](const auto&... fields) { ((row << detail::entityValue(item.*(fields.member))), ...); },
                   T::fields());
        return row;
    }

    void setRows(QList<QVariantList> rows);
    void appendRows(QList<QVariantList> rows);

    QList<QByteArray> m_fieldNames;
    QList<QVariantList> m_rows;
};

}  // namespace tavix
