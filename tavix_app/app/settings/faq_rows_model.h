#pragma once

#include <QIdentityProxyModel>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace tavix {

// The questions page's rows over the catalog's question list: each row's question and answer in
// the interface language when the entry has that translation, else its default text. A change of
// the language resets the model, so every row is made anew (and closes).
class FaqRowsModel : public QIdentityProxyModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QAbstractItemModel* source READ sourceModel WRITE setSource NOTIFY sourceChanged)
    Q_PROPERTY(QString languageCode READ languageCode WRITE setLanguageCode NOTIFY languageCodeChanged)
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role { questionRole = Qt::UserRole + 1000, answerRole, faqIdRole };
    Q_ENUM(Role)

    explicit FaqRowsModel(QObject* parent = nullptr);

    void setSource(QAbstractItemModel* source);
    const QString& languageCode() const { return m_languageCode; }
    void setLanguageCode(const QString& code);
    int count() const { return rowCount(); }

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

    // The text of a question or answer under `code`: its translation when there is one, else the default.
    static QString translated(const QVariantMap& translations, const QString& code, const QString& fallback);

signals:
    void sourceChanged();
    void languageCodeChanged();
    void countChanged();

private:
    QVariant sourceValue(const QModelIndex& index, const QByteArray& field) const;

    QString m_languageCode;
};

}  // namespace tavix
